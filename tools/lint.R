# Style check of the R code of the package, its tests, fuzzer and benchmarks with
# lintr. Lines may be 100 characters long (the width of the C++ code);
# camelCase names are the package's convention. Exits non-zero on any lint.
linters <- lintr::linters_with_defaults(
  line_length_linter = lintr::line_length_linter(100),
  object_name_linter = lintr::object_name_linter(c("camelCase", "dotted.case", "symbols", "UPPERCASE")),
  object_length_linter = lintr::object_length_linter(40),
  cyclocomp_linter = NULL,
  commented_code_linter = NULL,
  object_usage_linter = NULL
)
files <- c(list.files("R", pattern = "[.]R$", full.names = TRUE),
           list.files("tests/testthat", pattern = "[.]R$", full.names = TRUE),
           list.files("bench", pattern = "[.]R$", full.names = TRUE),
           list.files("tests/fuzz", pattern = "[.]R$", full.names = TRUE))
# The bad-input table holds each case's R code as a string on one line, in
# single quotes where the code itself holds double quotes.
exclusions <- list("tests/testthat/test-bad-input.R" =
                     list(line_length_linter = Inf, single_quotes_linter = Inf))
lints <- unlist(lapply(files, lintr::lint, linters = linters, exclusions = exclusions,
                       parse_settings = FALSE), recursive = FALSE)
for (l in lints) {
  cat(sprintf("%s:%d:%d: %s [%s]\n", l$filename, l$line_number, l$column_number, l$message,
              l$linter))
}
cat(sprintf("%d lint(s) in %d file(s)\n", length(lints), length(files)))
if (length(lints)) quit(status = 1)
