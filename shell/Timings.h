// Every wait of the client session has its limit here, so that tests can pass shorter ones.
#pragma once

struct Timings {
  int pollIntervalMs = 10;     // sleep between empty reads, and between comm-file checks
  int idleLimitMs = 180000;    // largest total of idle sleeps while one answer is awaited
  int commFileChecks = 4000;   // checks of the comm file during start (about 40 s with the poll)
  int spinMicroseconds = 1000; // peeking without sleeping before an answer's first sleep
};
