# Reads the dynamic symbol table of the installed library and checks that
# every documented name is exported, overloads counted by signature.

exportedSignatures <- function() {
  lib <- file.path(system.file(package = "tarvex"), "libs",
                   paste0("tarvex", .Platform$dynlib.ext))
  out <- system2("nm", c("-D", "--defined-only", "-C", shQuote(lib)),
                 stdout = TRUE)
  text <- sub("^[0-9a-fA-F]*\\s+[A-Za-z]\\s+", "", out)
  unique(text[grepl("^[TW] ", sub("^[0-9a-fA-F]*\\s+", "", out))])
}

test_that("every documented name is exported from the shared library", {
  skip_if(Sys.which("nm") == "", "nm is not available")
  signatures <- exportedSignatures()
  # g++ tags functions returning std::list with an ABI mark: getH[abi:cxx11].
  names <- sub("\\(.*$", "", gsub("\\[abi:[^]]*\\]", "", signatures))
  wanted <- readLines(test_path("exported-names.txt"))
  wanted <- trimws(wanted[!grepl("^\\s*(#|$)", wanted)])
  for (entry in wanted) {
    parts <- strsplit(entry, "\\s+")[[1]]
    overloads <- if (length(parts) > 1) as.integer(parts[2]) else 1L
    found <- sum(names == parts[1])
    expect_true(found >= overloads,
                label = sprintf("%s exported %d time(s), wanted %d",
                                parts[1], found, overloads))
  }
})
