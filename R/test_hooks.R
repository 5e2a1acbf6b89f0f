# Hooks for the package's own tests, not exported.

# While held, a native call that polls for a stop waits at its first poll
# until an interrupt or a time limit arrives, so a test of stopping needs only
# work that reaches a poll, on a machine of any speed. Gives the previous
# setting.
holdStopPolls <- function(hold) {
  .Call(tarvex_holdStopPolls, hold)
}
