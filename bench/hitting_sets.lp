% All minimum-cardinality hitting sets of a set of lines, for clingo with
% --opt-mode=optN (every optimal answer) and --quiet=1 (print only those).
% Input facts: l(Line, Column), one per column of a line.
col(C) :- l(_, C).
{ in(C) : col(C) }.
hit(L) :- l(L, C), in(C).
:- l(L, _), not hit(L).
#minimize { 1, C : in(C) }.
#show in/1.
