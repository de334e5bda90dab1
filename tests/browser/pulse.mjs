// A sound server of the test run's own for Firefox, which plays through PulseAudio: a null sink
// (audio goes nowhere, but a real device clocks it), under a private runtime folder so no desktop
// session is touched. Stopped by the run; left behind by a crash, it ends once idle.
import { execFile } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);
const IDLE_EXIT_SECS = 30; // with no client this long, it ends by itself

export async function startPulse() {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'corvelle-pulse-'));
  const env = { ...process.env, XDG_RUNTIME_DIR: dir, PULSE_RUNTIME_PATH: path.join(dir, 'pulse') };
  await run('pulseaudio', ['--daemonize=yes', '-n', '--use-pid-file=yes', `--exit-idle-time=${IDLE_EXIT_SECS}`,
    '--load=module-native-protocol-unix', '--load=module-null-sink sink_name=tests', '--load=module-always-sink'], { env });
  // Ready once it answers a client.
  for (let attempt = 0; ; attempt++) {
    try { await run('pactl', ['info'], { env }); break; } catch (err) {
      if (attempt === 50) throw new Error('PulseAudio did not answer: ' + err.message);
      await new Promise(resolve => setTimeout(resolve, 100));
    }
  }
  return {
    env: { XDG_RUNTIME_DIR: dir, PULSE_RUNTIME_PATH: env.PULSE_RUNTIME_PATH },
    stop: async () => {
      await run('pulseaudio', ['--kill'], { env }).catch(() => {});
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
