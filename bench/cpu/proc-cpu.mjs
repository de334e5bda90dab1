// The CPU a browser takes: every process below its own, read from /proc (Linux), as % of one core.
import { readFileSync, readdirSync } from 'node:fs';
import { sleep } from '../../tests/browser/harness.mjs';

const TICK = 1 / 100; // seconds per clock tick of /proc/<pid>/stat (USER_HZ is 100 on Linux)

function procStat(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const fields = text.slice(text.lastIndexOf(')') + 2).split(' '); // the name may hold spaces
    return { ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) };
  } catch {
    return null; // gone meanwhile
  }
}

// Every process below root (root included): pid → CPU ticks so far.
export function treeTicks(root) {
  const children = new Map();
  const ticks = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const stat = procStat(name);
    if (!stat) continue;
    ticks.set(Number(name), stat.ticks);
    if (!children.has(stat.ppid)) children.set(stat.ppid, []);
    children.get(stat.ppid).push(Number(name));
  }
  const out = new Map();
  for (const queue = [root]; queue.length;) {
    const pid = queue.pop();
    if (ticks.has(pid)) out.set(pid, ticks.get(pid));
    queue.push(...(children.get(pid) || []));
  }
  return out;
}

// What a browser's process is for: Chromium's --type (and utility sub-type), Firefox's last
// word of a content process's command line; the browser's own process is "main".
function processKind(pid) {
  let line;
  try { line = readFileSync(`/proc/${pid}/cmdline`, 'utf8').replaceAll('\0', ' ').trim(); } catch { return 'gone'; }
  // Chromium writes its own title over its arguments: one line, spaces between.
  const type = line.match(/--type=(\S+)/);
  if (type) {
    const sub = line.match(/--utility-sub-type=\w+\.mojom\.(\w+)/);
    return type[1] + (sub ? ':' + sub[1] : '');
  }
  if (/ -contentproc /.test(line)) return line.split(' ').at(-1);
  return 'main';
}

// The tree's CPU from now until the returned function is called, as % of one core over that time
// (a process that ended meanwhile counts up to its last reading), and what each kind of process took.
export function cpuFrom(root) {
  const before = treeTicks(root);
  const load = readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
  const started = process.hrtime.bigint();
  return () => {
    const after = treeTicks(root);
    const wall = Number(process.hrtime.bigint() - started) / 1e9;
    let used = 0;
    const by = {};
    for (const [pid, ticks] of after) {
      const spent = ticks - (before.get(pid) ?? 0);
      used += spent;
      if (spent) by[processKind(pid)] = (by[processKind(pid)] || 0) + spent;
    }
    const pct = n => Math.round((1000 * n * TICK) / wall) / 10;
    return { cpu_pct: pct(used), by: Object.fromEntries(Object.entries(by).map(([k, v]) => [k, pct(v)])), load: Number(load) };
  };
}

export async function cpuOver(root, seconds) {
  const done = cpuFrom(root);
  await sleep(seconds * 1000);
  return done();
}
