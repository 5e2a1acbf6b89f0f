# The vignettes as installed from the source tarball (R CMD check, the demo's
# install): listed by vignette(), and readable offline. An install from the
# source folder carries no vignettes; then there is nothing to check.

installedDoc <- function() {
  doc <- system.file("doc", package = "tarvex")
  skip_if(!nzchar(doc), "tarvex is installed without its vignettes")
  doc
}

test_that("vignette() lists the installed vignettes with their pages", {
  doc <- installedDoc()
  listed <- vignette(package = "tarvex")$results
  expect_true(all(c("conditional-draws", "getting-started") %in% listed[, "Item"]))
  for (item in listed[, "Item"]) {
    expect_true(file.exists(file.path(doc, paste0(item, ".html"))), label = item)
  }
})

test_that("the vignettes load no script from the web and carry their mathematics", {
  pages <- list.files(installedDoc(), pattern = "[.]html$", full.names = TRUE)
  expect_gt(length(pages), 0L)
  for (page in pages) {
    html <- paste(readLines(page, warn = FALSE, encoding = "UTF-8"), collapse = "\n")
    expect_false(grepl("MathJax", html, fixed = TRUE), label = basename(page))
    expect_false(grepl("<script[^>]*src=[\"']?https?://", html), label = basename(page))
    # A formula left for a script to typeset sits in a span of class "math".
    expect_false(grepl("class=\"math", html, fixed = TRUE), label = basename(page))
  }
  draws <- paste(readLines(file.path(installedDoc(), "conditional-draws.html"), warn = FALSE),
                 collapse = "\n")
  expect_match(draws, "<math", fixed = TRUE)
})
