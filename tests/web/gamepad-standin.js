// A stand-in gamepad for the browser tests: the page's Gamepad API answers with one pad in
// the standard mapping, whose buttons the test presses through window.standInPad.
// press(i) holds button i down for exactly one read of the pad and lets it go at the next
// read, however far apart the page's reads are: a press is then never missed by a page that
// reads the pad seldom (an idle one, a loaded machine), nor held into a direction's repeat by
// one that reads it slowly. released() is true once both reads are in.
(() => {
  const up = () => ({pressed: false, touched: false, value: 0});
  const buttons = [];
  for (let i = 0; i < 17; i++) buttons.push(up());
  const pad = {id: 'stand-in pad', index: 0, connected: true, mapping: 'standard',
               timestamp: 0, axes: [0, 0, 0, 0], buttons};
  let pressing = -1;  // the button held down, or -1
  let readDown = false;  // a read has returned it down
  window.standInPad = {
    pad,
    press(index) {
      buttons[index] = {pressed: true, touched: true, value: 1};
      pad.timestamp = performance.now();
      pressing = index;
      readDown = false;
    },
    released() { return pressing < 0; },
    connect() { window.dispatchEvent(new Event('gamepadconnected')); },
  };
  navigator.getGamepads = () => {
    if (pressing >= 0 && readDown) {
      buttons[pressing] = up();
      pad.timestamp = performance.now();
      pressing = -1;
    } else if (pressing >= 0) {
      readDown = true;
    }
    return [pad, null, null, null];
  };
})();
