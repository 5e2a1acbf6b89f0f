# Conditions that callers can catch by class. Every condition of the package
# inherits from "tarvexCondition", then from "warning" or "error".

tarvexCondition <- function(message, class, type = c("warning", "error"), fields = list()) {
  type <- match.arg(type)
  structure(c(list(message = message, call = NULL), fields),
            class = c(class, "tarvexCondition", type, "condition"))
}

warnCondition <- function(message, class) {
  warning(tarvexCondition(message, class, "warning"))
}

stopCondition <- function(message, class, fields = list()) {
  stop(tarvexCondition(message, class, "error", fields))
}

# Line numbers for a message: the first few, then how many more.
lineList <- function(lines, shown = 5L) {
  text <- paste(utils::head(lines, shown), collapse = ", ")
  if (length(lines) > shown) text <- sprintf("%s and %d more", text, length(lines) - shown)
  text
}
