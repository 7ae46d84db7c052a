// SPDX-License-Identifier: MIT
// The process around a run: its standard streams made safe before any file is opened, and the
// signals that ask it to stop (Ctrl-C, a service manager's SIGTERM, a closed terminal; on
// Windows the console's Ctrl-C, Ctrl-Break and close). A stop is only recorded when it comes;
// the run asks for it at its safe points and ends through its failure road, and the process
// then ends by that signal, as the shell or the service manager expects.
#pragma once

namespace logxfer {

// Called once, first thing in the process. Each of the standard descriptors 0, 1 and 2 that is
// closed is opened on the null device, so that no file of the run can be given one and take the
// console's texts. A write past the file size limit fails (EFBIG) instead of ending the process
// unannounced. The stop signals are caught, those that the caller ignored (nohup) left ignored.
void prepare_process();

// Thrown at a safe point once a stop signal has come: the unwinding puts back what the run has
// begun, as for any failure.
struct run_stopped {};

// The stop signal that has come (SIGINT, SIGTERM, SIGHUP, or the console event on Windows), 0
// while none has.
int stop_signal();

// Throws run_stopped when a stop signal has come.
void check_stop();

// The end of the process: a run that failed after a stop signal came ends by that signal, its
// default action restored (status 130 for SIGINT, 143 for SIGTERM in the shell); on Windows with
// the status of a run ended by Ctrl-C. Any other run ends with its status, which this returns.
int end_process(int status);

}  // namespace logxfer
