// The fixture's wait: a timer, the program suspended meanwhile.
mergeInto(LibraryManager.library, {
  fixture_wait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) { setTimeout(wakeUp, ms); });
  },
});
