# A first look at tarvex from R: a max-times product of two small matrices.
library(tarvex)
A <- matrix(c(1, 2, 3, 4), 2)
B <- matrix(c(5, 6, -1, 0.5), 2)
cat("max-times product of t(A) and B:\n")
print(maxTimesProduct(A, B))
