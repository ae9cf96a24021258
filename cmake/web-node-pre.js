// Node programs of the browser build (unit tests, the headless game) see the environment
// they were started with, as a native program does; emscripten's C library otherwise offers
// only a fixed stand-in environment.
Module['preRun'] = (Module['preRun'] || []).concat([function() {
  for (var name in process.env) ENV[name] = process.env[name];
}]);
