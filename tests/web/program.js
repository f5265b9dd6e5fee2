// Runs the test program named by the address's query (?lane_kernels_test.js)
// and keeps its output and exit status for the test driver.
'use strict';
self.testOutput = [];
var Module = {
  print: (t) => self.testOutput.push(t),
  printErr: (t) => self.testOutput.push(t),
  onExit: (code) => { self.testExit = code; },
  onAbort: (what) => { self.testOutput.push('aborted: ' + what); self.testExit = 134; },
};
const program = document.createElement('script');
program.src = location.search.slice(1);
document.head.appendChild(program);
