# The registered .Call entries called directly, past their R wrappers: each
# must refuse what it cannot read (a wrong type, length, NULL, NA or a value
# out of range) with the R error naming the argument, and the same fault
# reads the same in every entry. The rows run in one child R process
# (expectCasesInChild), so an entry that crashes shows up as a failed row
# instead of ending the test runner.

doubleVector <- function(arg) sprintf("Argument '%s' must be a double vector", arg)
doubleMatrix <- function(arg) sprintf("Argument '%s' must be a double matrix", arg)
noNA <- function(arg) sprintf("Argument '%s' must not contain NA", arg)
readByCode <- function(arg) {
  sprintf("Argument '%s' must be a double vector when the code reads it", arg)
}
countError <- function(arg) sprintf("Argument '%s' must be a single whole number >= 0", arg)
toleranceError <- "Argument 'tol' must be a single number in [0, 1)"
matrixTypes <- "Argument 'H' must be a logical, integer or double matrix"

entryCases <- list(
  errorCase("cumulativeWeights: code 1 without lambda",
            "entry('cumulativeWeights', matrix(1:4, 2), c(1, 2, 3, 4), 1L, NULL, NULL)",
            readByCode("lambda")),
  errorCase("cumulativeWeights: code 2 without alpha",
            "entry('cumulativeWeights', matrix(1:4, 2), c(1, 2, 3, 4), 2L, NULL, NULL)",
            readByCode("alpha")),
  valueCase("cumulativeWeights: code 1 with lambda",
            "entry('cumulativeWeights', matrix(1L), 2, 1L, 1, NULL)[[1]]", "1"),
  valueCase("cumulativeWeights: code 0 reads neither",
            "entry('cumulativeWeights', matrix(1:2, 1), c(1, 3), 0L, NULL, NULL)[[1]]",
            "c(0.75, 1)"),
  errorCase("cumulativeWeights: integer lambda",
            "entry('cumulativeWeights', matrix(1L), 1, 1L, 1L, NULL)",
            "Argument 'lambda' must be NULL or a double vector"),
  errorCase("cumulativeWeights: character index",
            "entry('cumulativeWeights', matrix('1'), 1, 0L, NULL, NULL)",
            "Argument 'index' must be an integer or double matrix"),
  errorCase("cumulativeWeights: integer zHat",
            "entry('cumulativeWeights', matrix(1L), 1L, 0L, NULL, NULL)", doubleVector("zHat")),
  errorCase("cumulativeWeights: NA code",
            "entry('cumulativeWeights', matrix(1L), 1, NA_integer_, NULL, NULL)",
            "Argument 'code' must be a single whole number in [-2147483647, 2147483647]"),
  errorCase("cumulativeWeights: NULL code",
            "entry('cumulativeWeights', matrix(1L), 1, NULL, NULL, NULL)",
            "Argument 'code' must be a single whole number in [-2147483647, 2147483647]"),
  errorCase("maxTimesInner: integer x", "entry('maxTimesInner', 1:2, c(1, 2))", doubleVector("x")),
  errorCase("maxTimesInner: NULL y", "entry('maxTimesInner', 1, NULL)", doubleVector("y")),
  errorCase("maxTimesInner: a function", "entry('maxTimesInner', sum, 1)", doubleVector("x")),
  errorCase("maxTimesProduct: integer A", "entry('maxTimesProduct', matrix(1L), matrix(1), NULL)",
            doubleMatrix("A")),
  errorCase("maxTimesProduct: vector B", "entry('maxTimesProduct', matrix(1), 1, NULL)",
            doubleMatrix("B")),
  errorCase("maxTimesProduct: logical C",
            "entry('maxTimesProduct', matrix(1), matrix(1), matrix(TRUE))", doubleMatrix("C")),
  errorCase("maxTimesProduct: NA in C",
            "entry('maxTimesProduct', matrix(1), matrix(1), matrix(NA_real_))", noNA("C")),
  errorCase("pickScenarios: list cumulative", "entry('pickScenarios', list(1), 0.5)",
            doubleVector("cumulative")),
  errorCase("pickScenarios: integer u", "entry('pickScenarios', c(0.5, 1), 1L)", doubleVector("u")),
  errorCase("pickScenarios: NA u without weights", "entry('pickScenarios', numeric(0), NA_real_)",
            noNA("u")),
  errorCase("sampleMedians: no rows", "entry('sampleMedians', matrix(0, 0, 3))",
            "Argument 'x' must have at least one row"),
  valueCase("sampleMedians: no rows and no columns", "entry('sampleMedians', matrix(0, 0, 0))",
            "numeric(0)"),
  errorCase("sampleMedians: integer matrix", "entry('sampleMedians', matrix(1:4, 2))",
            doubleMatrix("x")),
  errorCase("sampleMedians: NULL", "entry('sampleMedians', NULL)", doubleMatrix("x")),
  errorCase("emptyRows: character matrix", "entry('emptyRows', matrix('1'))", matrixTypes),
  errorCase("emptyRows: an environment", "entry('emptyRows', globalenv())", matrixTypes),
  errorCase("emptyRows: a vector", "entry('emptyRows', c(1, 0))",
            "Argument 'H' must be a matrix of nrow(H) * ncol(H) values"),
  errorCase("bandExceedance: NA d", "entry('bandExceedance', 1, 1L, 1L, 0, NA_real_)",
            "Argument 'd' must not contain NA or NaN"),
  errorCase("bandExceedance: NaN d", "entry('bandExceedance', 1, 1L, 1L, 0, NaN)",
            "Argument 'd' must not contain NA or NaN"),
  errorCase("bandExceedance: an environment for rows",
            "entry('bandExceedance', 1, globalenv(), 1L, 0, 1)",
            "Argument 'x' must be a double matrix of nrow(x) * ncol(x) values"),
  errorCase("findScenarios: a function for quiet", "entry('findScenarios', matrix(1), sum)",
            "Argument 'quiet' must be TRUE or FALSE"),
  errorCase("findScenariosExact: character maxScenarios",
            "entry('findScenariosExact', matrix(1), '5', 1024)",
            "Argument 'maxScenarios' must be a single number in [1, 2^53]"),
  errorCase("findScenariosExact: NA maxMemoryMB",
            "entry('findScenariosExact', matrix(1), 5, NA_real_)",
            "Argument 'maxMemoryMB' must be a single number > 0"),
  errorCase("findMinimumCovers: a function for p",
            "entry('findMinimumCovers', list(1L), sum, 10, 1)", countError("p")),
  valueCase("findMinimumCovers: integer p of the largest integer",
            paste("entry('findMinimumCovers', list(.Machine$integer.max), .Machine$integer.max,",
                  "10, 1)$rank"),
            "1L"),
  valueCase("findMinimumCovers: integer p above 2^24 kept exact",
            "entry('findMinimumCovers', list(16777217L), 16777217L, 10, 1)$scenarios",
            "list(16777217L)"),
  errorCase("findMinimumCovers: NULL lines", "entry('findMinimumCovers', NULL, 1L, 10, 1)",
            "Argument 'lines' must be a list of integer vectors"),
  errorCase("findMinimumCovers: NA maxMemoryMB",
            "entry('findMinimumCovers', list(1L), 1L, 10, NA_real_)",
            "Argument 'maxMemoryMB' must be a single number > 0"),
  errorCase("drawMinimumCovers: NULL weights",
            "entry('drawMinimumCovers', list(1L), 1L, NULL, 1, 1)",
            "Argument 'weights' must be a double vector with one weight per column"),
  errorCase("drawMinimumCovers: n of 2^31", "entry('drawMinimumCovers', list(1L), 1L, 1, 2^31, 1)",
            countError("n")),
  errorCase("hittingMatrix: NaN tol", "entry('hittingMatrix', diag(2), c(1, 1), NaN)",
            toleranceError),
  errorCase("hittingMatrix: NULL tol", "entry('hittingMatrix', diag(2), c(1, 1), NULL)",
            toleranceError),
  errorCase("checkObservations: double family",
            "entry('checkObservations', diag(2), c(1, 1), 0, 0)",
            "Argument 'family' must be 0, 1 or 2"),
  errorCase("conditionalSample: A of no columns",
            paste("entry('conditionalSample', matrix(0, 1, 0), 1, 1, 0L, double(0), double(0), 0,",
                  "16, NULL)"),
            "Argument 'A' must have at least one row and one column"),
  errorCase("conditionalSample: integer labels",
            "entry('conditionalSample', diag(2), c(1, 1), 1, 0L, c(1, 1), c(1, 1), 0, 16, 1:2)",
            "Argument 'labels' must be NULL or one name per column of 'A'"),
  errorCase("conditionalSample: integer listLimit",
            "entry('conditionalSample', diag(2), c(1, 1), 1, 0L, c(1, 1), c(1, 1), 0, 16L, NULL)",
            countError("listLimit")),
  errorCase("conditionalSample: NULL rate",
            "entry('conditionalSample', diag(2), c(1, 1), 1, 0L, NULL, c(1, 1), 0, 16, NULL)",
            "Argument 'rate' must be positive numbers")
)

# Calls the named entry through the package's registered symbol.
entryDefinition <- c(
  "entry <- function(routine, ...) {",
  "  .Call(get(paste0('tarvex_', routine), asNamespace('tarvex')), ...)",
  "}")

test_that("every .Call entry refuses bad arguments with the shared text, and R survives", {
  expectCasesInChild(entryCases, prelude = entryDefinition)
})
