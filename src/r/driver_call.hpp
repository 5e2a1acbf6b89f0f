// The R entry point of the driver, declared for the routine registration.
#pragma once

extern "C" {
// .C("tests", PACKAGE = "tarvex"): runs the driver in R's working directory.
void tests(void);
}
