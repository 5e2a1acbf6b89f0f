# Style check of the R code of the package, its tests, vignettes, fuzzer,
# benchmarks and tools with lintr. The linters and exclusions live in .lintr
# at the project root, so lintr::lint_package() applies the same ones: lines
# may be 100 characters long (the width of the C++ code) and camelCase names
# are the package's convention. Exits non-zero on any lint.
# lint_dir() names files relative to the folder it checks.
lintFolder <- function(dir) {
  lapply(lintr::lint_dir(dir), function(l) {
    l$filename <- file.path(dir, l$filename)
    l
  })
}
lints <- c(lintr::lint_package("."), lintFolder("bench"), lintFolder("tools"))
for (l in lints) {
  cat(sprintf("%s:%d:%d: %s [%s]\n", l$filename, l$line_number, l$column_number, l$message,
              l$linter))
}
if (length(lints) == 0L) {
  cat("no lints\n")
} else {
  files <- unique(vapply(lints, function(l) l$filename, character(1)))
  cat(sprintf("%d lint(s) in %d file(s)\n", length(lints), length(files)))
  quit(status = 1)
}
