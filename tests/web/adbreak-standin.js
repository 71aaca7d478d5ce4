// A stand-in for the page's rewarded placement API, injected by the browser tests before the
// game's scripts run. It records what the game asks and answers as `window.standIn.plan`
// says: "viewed" (watched to the end), "dismissed" (skipped), or a failing breakStatus.
(function () {
  var s = window.standIn = {calls: [], plan: 'viewed'};
  window.adConfig = function (c) { s.calls.push('config'); };
  window.adBreak = function (o) {
    s.calls.push(o.type + ':' + o.name);
    setTimeout(function () {
      o.beforeReward(function () {
        s.calls.push('show');
        setTimeout(function () {
          if (s.plan === 'viewed') o.adViewed();
          else if (s.plan === 'dismissed') o.adDismissed();
          o.adBreakDone({breakStatus: s.plan});
        }, 50);
      });
    }, 50);
  };
})();
