# Style check of the R code of the package, its tests, vignettes, fuzzer,
# benchmarks and tools with lintr. The linters and exclusions live in .lintr
# at the project root, so lintr::lint_package() applies the same ones: lines
# may be 100 characters long (the width of the C++ code) and camelCase names
# are the package's convention. Exits non-zero on any lint.
lints <- c(lintr::lint_package("."), lintr::lint_dir("bench"), lintr::lint_dir("tools"))
for (l in lints) {
  cat(sprintf("%s:%d:%d: %s [%s]\n", l$filename, l$line_number, l$column_number, l$message,
              l$linter))
}
files <- unique(vapply(lints, function(l) l$filename, character(1)))
cat(sprintf("%d lint(s) in %d file(s)\n", length(lints), length(files)))
if (length(lints)) quit(status = 1)
