// Records the key corpus of xterm.js, the terminal of web editors, in headless Chromium: the
// build's keyrecorder runs on a pseudo-terminal (script(1)) whose other end is the page's
// terminal, and Playwright presses record.py's keys on the page. Run by hand, as record.py:
//
//   apt-get install chromium; (cd /tmp/xtermjs && npm install @xterm/xterm playwright-core)
//   NODE_PATH=/tmp/xtermjs/node_modules node tests/console/keycorpus/xtermjs.mjs
//
// The browser's keypad has no Num Lock to press, and Playwright's is off: the keypad is recorded
// with Num Lock off.
import { spawn, execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const require = createRequire(path.join(process.env.NODE_PATH ?? ".", "x"));
const { chromium } = require("playwright-core");
const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, "..", "..", "..");
const recorder = path.join(root, "build", "tests", "console", "keyrecorder");
const xtermDir = path.dirname(require.resolve("@xterm/xterm/package.json"));
const version = JSON.parse(fs.readFileSync(path.join(xtermDir, "package.json"))).version;

// record.py's X key names as the browser's.
const named = {
  Prior: "PageUp", Next: "PageDown", Return: "Enter", BackSpace: "Backspace",
  Escape: "Escape", Up: "ArrowUp", Down: "ArrowDown", Left: "ArrowLeft", Right: "ArrowRight",
  minus: "Minus", equal: "Equal", semicolon: "Semicolon", comma: "Comma", period: "Period",
  slash: "Slash", bracketleft: "BracketLeft", space: "Space", KP_Insert: "Numpad0", KP_End: "Numpad1",
  KP_Down: "Numpad2", KP_Next: "Numpad3", KP_Left: "Numpad4", KP_Right: "Numpad6",
  KP_Home: "Numpad7", KP_Up: "Numpad8", KP_Prior: "Numpad9", KP_Delete: "NumpadDecimal",
  KP_Enter: "NumpadEnter", KP_Add: "NumpadAdd", KP_Subtract: "NumpadSubtract",
  KP_Multiply: "NumpadMultiply", KP_Divide: "NumpadDivide",
};
const modifier = { shift: "Shift", ctrl: "Control", alt: "Alt" };
function browserKey(press) {
  const parts = press.split("+");
  const key = parts.pop();
  // Letters and digits by their key's code, so that Shift makes the character it makes.
  const code = /^[a-z]$/.test(key) ? "Key" + key.toUpperCase() : /^[0-9]$/.test(key) ? "Digit" + key : named[key] ?? key;
  return [...parts.map((m) => modifier[m]), code].join("+");
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
function bytesCome(out) {
  try {
    return Number(fs.readFileSync(out + ".bytes", "utf8").trim() || 0);
  } catch {
    return 0;
  }
}

const keys = execFileSync("python3", [path.join(here, "record.py"), "--keys"], { encoding: "utf8" })
  .trim().split("\n").map((line) => JSON.parse(line))
  .filter(([, mods]) => mods !== "NumLockOn");

const work = fs.mkdtempSync(path.join(os.tmpdir(), "keycorpus-xtermjs-"));
const out = path.join(work, "keys.txt");
const pipe = path.join(work, "control");
execFileSync("mkfifo", [pipe]);
const child = spawn("script", ["-qfec", `${recorder} ${out} ${pipe}`, "/dev/null"], {
  env: { ...process.env, TERM: "xterm-256color", TMUX: "", STY: "" },
  stdio: ["pipe", "pipe", "inherit"],
});

const browserArgs = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync"];
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: browserArgs });
const page = await browser.newPage();
await page.setContent(`<html><body><div id="t"></div></body></html>`);
await page.addStyleTag({ path: path.join(xtermDir, "css", "xterm.css") });
await page.addScriptTag({ path: path.join(xtermDir, "lib", "xterm.js") });
await page.exposeFunction("toPty", (data) => child.stdin.write(Buffer.from(data, "latin1")));
await page.evaluate(() => {
  window.term = new window.Terminal({ cols: 80, rows: 25 });
  window.term.open(document.getElementById("t"));
  // onData's characters are UTF-16; the pty takes their UTF-8 bytes.
  window.term.onData((d) => window.toPty(unescape(encodeURIComponent(d))));
  window.term.onBinary((d) => window.toPty(d));
  window.term.focus();
});
child.stdout.on("data", (b) => {
  page.evaluate((s) => window.term.write(s), b.toString("latin1")).catch(() => {});
});

const control = fs.openSync(pipe, "r+");
for (let waited = 0; waited < 30000; waited += 100) {
  if (fs.existsSync(out) && fs.readFileSync(out, "utf8").includes("kitty-keys")) break;
  await sleep(100);
}
await page.click("#t");
for (const [name, mods, press] of keys) {
  fs.writeSync(control, `key ${name} ${mods}\n`);
  await sleep(20);
  const before = bytesCome(out);
  await page.keyboard.press(browserKey(press));
  let last = before;
  let quietSince = Date.now();
  for (const end = Date.now() + 1500; Date.now() < end;) {
    await sleep(20);
    const now = bytesCome(out);
    if (now !== last) [last, quietSince] = [now, Date.now()];
    else if (last !== before && Date.now() - quietSince >= 100) break;
  }
}
fs.writeSync(control, "end\n");
for (let waited = 0; waited < 10000; waited += 100) {
  if (fs.readFileSync(out, "utf8").includes("after ")) break;
  await sleep(100);
}
await sleep(500);
const recorded = fs.readFileSync(out, "utf8");
fs.writeFileSync(path.join(here, "xtermjs.txt"),
  "# What xtermjs sends for the PC's keys in the programs' modes, and its mode\n" +
  "# reports before and after them; written by xtermjs.mjs.\n" +
  `terminal xtermjs\nversion npm @xterm/xterm ${version}, Debian chromium\n` + recorded);
child.kill();
await browser.close();
fs.rmSync(work, { recursive: true, force: true });
