# The forms of a hitting matrix and the list of lines they become, and the
# files of hitting sets that readHittingSets() reads.

test_that("hittingLines gives the same lines for every form of H, and a method extends it", {
  H <- rbind(c(1, 1, 0, 0), c(0, 0, 0, 0), c(0, 1, 1, 1))
  want <- structure(list(1:2, integer(), 2:4), p = 4L)
  forms <- list(matrix = H, logical = H == 1, "data frame" = as.data.frame(H),
                dgCMatrix = Matrix::Matrix(H, sparse = TRUE),
                list = structure(list(c(2, 1), integer(), c(4, 3, 2, 3)), p = 4),
                "named integer list" = list(a = 2:1, b = integer(), c = c(4L, 2L, 3L, 2L, 4L)))
  for (name in names(forms)) {
    expect_identical(hittingLines(forms[[name]]), want, label = name)
  }
  expect_error(hittingLines("H"),
               "Argument 'H' must be a matrix, a data frame, a Matrix object or a list of lines",
               fixed = TRUE)
  # A name that is no single string is refused before it could reach a text
  # (a damaged Matrix object there would be turned into one).
  for (arg in list(NULL, NA_character_, c("a", "b"), 1, Matrix::Matrix(1, sparse = TRUE))) {
    expect_error(hittingLines(exampleH, arg = arg), "Argument 'arg' must be a single string",
                 fixed = TRUE)
  }
  expect_error(hittingLines(matrix(2), arg = "res"),
               "Argument 'res' must be a matrix of 0 and 1 (or TRUE and FALSE) without NA",
               fixed = TRUE)
  # A method for a class of the user's own reaches every solver.
  registerS3method("hittingLines", "edgeTable", function(H, arg = "H", ...) {
    structure(lapply(seq_len(nrow(H)), function(i) sort(c(H$from[i], H$to[i]))),
              p = max(H$from, H$to))
  }, envir = asNamespace("tarvex"))
  edges <- structure(data.frame(from = c(1L, 2L, 3L), to = c(2L, 3L, 1L)),
                     class = c("edgeTable", "data.frame"))
  covers <- findScenarios(edges, method = "exact", project = FALSE)
  expect_identical(covers$scenarios, list(1:2, c(1L, 3L), 2:3))
  expect_identical(findScenarios(edges)$scenarios, covers$scenarios)
})

# readHittingSets(): files read, files refused with their exact text, the
# ways a file can be given, and a read that a time limit ends.

# Writes text (a character string, or raw bytes) to a fresh file.
hittingFile <- function(text) {
  file <- tempfile(fileext = ".hgr")
  if (is.raw(text)) writeBin(text, file) else writeChar(text, file, eos = NULL)
  file
}

readMessage <- function(file) tryCatch(readHittingSets(file), error = conditionMessage)

sets <- function(p, ...) structure(list(...), p = as.integer(p))

test_that("good files give their sets, with the layout the reader always took", {
  good <- list(
    "comments, blank lines and a trailing 0" = list(
      "c a comment\np hs 5 4\n1 2\n\nc another\n3 2\n1 3\n5 4 0\n",
      sets(5, 1:2, 2:3, c(1L, 3L), 4:5)),
    "no line end after the last set" = list("p hs 3 1\n3 1", sets(3, c(1L, 3L))),
    "repeated columns" = list("p hs 3 1\n3 3 1 3\n", sets(3, c(1L, 3L))),
    "a set of zeros is empty" = list("p hs 3 2\n0 2 00\n0\n", sets(3, 2L, integer())),
    "no sets" = list("p hs 7 0\n", sets(7)),
    "blanks and leading zeros" = list("  p\ths  007 2 \n 01\t2 \n3\n", sets(7, 1:2, 3L)),
    "CRLF and CR line ends" = list("p hs 3 3\r\n1 2\r3\r\n\r\n2\n", sets(3, 1:2, 3L, 2L)),
    "largest column count" = list("p hs 2147483647 1\n2147483647\n",
                                  sets(2147483647, 2147483647L)))
  for (name in names(good)) {
    file <- hittingFile(good[[name]][[1L]])
    expect_identical(readHittingSets(file), good[[name]][[2L]], label = name)
    unlink(file)
  }
})

test_that("bad files are refused naming the line and the fault", {
  whole <- "every set must be a line of whole column numbers, not"
  header <- "the file must start with a header line \"p hs N M\""
  bad <- list(
    "empty" = list("c only a comment\n", header),
    "no header" = list("c x\n1 2\n", paste("line 2:", header)),
    "header with a sign" = list("p hs +3 1\n1\n", paste("line 1:", header)),
    "column count beyond 32 bits" = list(
      "p hs 2147483648 1\n1\n",
      "line 1: the header's counts must lie between 0 and 2147483647, not 2147483648"),
    "letter" = list("p hs 3 1\n1 x\n", paste("line 2:", whole, "\"x\"")),
    "hex" = list("p hs 20 1\n0x10\n", paste("line 2:", whole, "\"0x10\"")),
    "NA" = list("p hs 3 1\n1 NA\n", paste("line 2:", whole, "\"NA\"")),
    "decimal point" = list("p hs 3 1\n1.5\n", paste("line 2:", whole, "\"1.5\"")),
    "negative" = list("p hs 3 1\n-1\n", paste("line 2:", whole, "\"-1\"")),
    "stray byte" = list(as.raw(c(charToRaw("p hs 3 1\n1"), 0xa0, 0x0a)),
                        paste("line 2:", whole, "\"1\\xa0\"")),
    "embedded nul" = list(as.raw(c(charToRaw("p hs 3 1\n1"), 0, charToRaw(" 2\n"))),
                          "line 2: the file holds a nul byte"),
    "column beyond N" = list("p hs 3 1\n1 4\n",
                             "line 2: column numbers must lie between 1 and 3, not 4"),
    "column beyond 32 bits" = list(
      "c\np hs 3 1\n2147483648\n",
      "line 3: column numbers must lie between 1 and 3, not 2147483648"),
    "fewer sets" = list("p hs 3 2\n1 2\n", "the header announces 2 sets, the file holds 1"),
    "more sets" = list("p hs 3 1\n1\n2\n", "the header announces 1 sets, the file holds 2"))
  for (name in names(bad)) {
    file <- hittingFile(bad[[name]][[1L]])
    expect_identical(readMessage(file), bad[[name]][[2L]], label = name)
    unlink(file)
  }
  expect_identical(readMessage(tempdir()), sprintf("'%s' is not a regular file", tempdir()))
  missing <- file.path(tempdir(), "no-such-file.hgr")
  expect_identical(readMessage(missing),
                   sprintf("cannot open file '%s': No such file or directory", missing))
})

# Bad input, each row in a child R (expectCasesInChild).
readerBadInput <- list(
  errorCase("readHittingSets: number", "readHittingSets(1)",
            "Argument 'file' must be a file name or a connection"),
  errorCase("readHittingSets: two names", 'readHittingSets(c("a", "b"))',
            "Argument 'file' must be a file name or a connection")
)

test_that("a file argument of the wrong kind is refused, and R survives", {
  expectCasesInChild(readerBadInput)
})

test_that("a line longer than any buffer costs only its columns", {
  file <- tempfile(fileext = ".hgr")
  on.exit(unlink(file))
  writeChar(paste0("p hs 3 1\n", strrep("3 1 2 ", 2e6), "\n"), file, eos = NULL)
  expect_identical(readHittingSets(file), sets(3, 1:3))
  # Ten megabytes of one token that is no number.
  writeChar(paste0("p hs 3 1\n", strrep("9", 1e7), "x\n"), file, eos = NULL)
  expect_identical(readMessage(file),
                   paste0("line 2: every set must be a line of whole column numbers, not \"",
                          strrep("9", 40), "...\""))
})

test_that("a 6 GB line of zero bytes is refused at its first byte", {
  skip_on_os("windows")
  skip_if(Sys.which("truncate") == "", "truncate is not available")
  file <- tempfile(fileext = ".hgr")
  on.exit(unlink(file))
  writeChar("p hs 3 1\n1 2", file, eos = NULL)
  # Extended without writing: the file system keeps the zeros as a hole.
  system2("truncate", c("-s", "6G", shQuote(file)))
  skip_if_not(isTRUE(file.size(file) == 6 * 2^30), "the file could not be extended")
  expect_identical(readMessage(file), "line 2: the file holds a nul byte")
})

test_that("connections, compressed files and text connections give the same sets", {
  text <- c("c sets", "p hs 4 3", "1 2", "4 3 0", "2")
  want <- sets(4, 1:2, 3:4, 2L)
  plain <- tempfile()
  packed <- tempfile(fileext = ".gz")
  on.exit(unlink(c(plain, packed)))
  writeLines(text, plain)
  con <- gzfile(packed, "w")
  writeLines(text, con)
  close(con)
  expect_identical(readHittingSets(plain), want)
  expect_identical(readHittingSets(packed), want)
  # Connections that are not open are opened for the read and closed again.
  for (con in list(file(plain), file(packed), gzfile(packed))) {
    expect_identical(readHittingSets(con), want)
    expect_false(isOpen(con))
    close(con)
  }
  expect_identical(readHittingSets(textConnection(text)), want)
  # A connection already open is read from where it stands and left open.
  con <- file(plain, "r")
  on.exit(close(con), add = TRUE)
  readLines(con, 1L)
  expect_identical(readHittingSets(con), want)
  expect_true(isOpen(con))
  expect_identical(tryCatch(readHittingSets(textConnection(c("p hs 2 1", "1 x"))),
                            error = conditionMessage),
                   "line 2: every set must be a line of whole column numbers, not \"x\"")
})

test_that("an endless connection is stopped by a time limit", {
  skip_on_os("windows")
  endless <- pipe("(echo 'p hs 2 1'; yes '1 2')")
  err <- tryCatch({
    setTimeLimit(elapsed = 1, transient = TRUE)
    readHittingSets(endless)
  }, error = conditionMessage, finally = setTimeLimit())
  expect_identical(err, "reached elapsed time limit")
})
