// A stand-in gamepad for the browser tests: the page's Gamepad API answers with one pad in
// the standard mapping, whose buttons the test presses through window.standInPad.
(() => {
  const buttons = [];
  for (let i = 0; i < 17; i++) buttons.push({pressed: false, touched: false, value: 0});
  const pad = {id: 'stand-in pad', index: 0, connected: true, mapping: 'standard',
               timestamp: 0, axes: [0, 0, 0, 0], buttons};
  window.standInPad = {
    pad,
    set(index, down) {
      buttons[index] = {pressed: down, touched: down, value: down ? 1 : 0};
      pad.timestamp = performance.now();
    },
    connect() { window.dispatchEvent(new Event('gamepadconnected')); },
  };
  navigator.getGamepads = () => [pad, null, null, null];
})();
