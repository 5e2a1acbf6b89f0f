#' tarvex: hitting scenarios and max-times algebra
#'
#' The numeric routines are reached through R wrappers that check their
#' arguments (for example [maxTimesInner()]); the raw `.C` routines stay
#' callable by name, as in `.C("tarvexInner", ..., PACKAGE = "tarvex")`.
#'
#' @keywords internal
#' @useDynLib tarvex, .registration = TRUE
"_PACKAGE"
