#!/usr/bin/env bash
# Bounded fuzzing of talvo-host: mutates inputs taken from the tests' fixtures
# (bytes flipped, fields repeated or cut, nesting deepened), runs each through
# a command and keeps every input that crashes it (a signal) or hangs it (past
# the per-input timeout). Not part of CI.
#
#   scripts/fuzz.sh MINUTES [TARGET...]    targets: sql nfe cte cnab boleto ui (all by default)
#
# The targets run side by side, each for MINUTES. Environment:
#   TALVO_FUZZ_HOST     the talvo-host to try (build/host/talvo-host)
#   TALVO_FUZZ_OUT      where findings go (build/fuzz-findings/), one folder per target
#   TALVO_FUZZ_TIMEOUT  seconds an input may take before it counts as a hang (10)
#   TALVO_FUZZ_SEED     seed of the mutations, to replay a run (the time)
# Prints, per target, the inputs tried, crashes and hangs; exits 1 when any was found.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ $# -lt 1 || ! $1 =~ ^[0-9]+(\.[0-9]+)?$ ]]; then
  sed -n '6,14p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
host=${TALVO_FUZZ_HOST:-build/host/talvo-host}
[[ -x $host ]] || { echo "fuzz: $host is not an executable talvo-host (set TALVO_FUZZ_HOST)" >&2; exit 2; }
exec python3 - "$(realpath "$host")" "${TALVO_FUZZ_OUT:-build/fuzz-findings}" "${TALVO_FUZZ_TIMEOUT:-10}" \
  "${TALVO_FUZZ_SEED:-$(date +%s)}" "$@" <<'PY'
import errno, glob, http.client, json, os, random, re, shutil, signal, subprocess, sys, tempfile, threading, time

host, out_root, timeout, seed, minutes = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5])
chosen = sys.argv[6:] or ["sql", "nfe", "cte", "cnab", "boleto", "ui"]
work = tempfile.mkdtemp(prefix="talvo-fuzz-")

def read(path):
    with open(path, "rb") as f:
        return f.read()

# Mutations of a byte string; `brackets` deepen the nesting the way the input nests.
def flip(rng, data, brackets):
    data = bytearray(data or b" ")
    for _ in range(rng.randint(1, 8)):
        i = rng.randrange(len(data))
        data[i] = rng.choice([data[i] ^ (1 << rng.randrange(8)), rng.randrange(256), 0xFF, 0x00, 0xC3])
    return bytes(data)

def span(rng, data):
    a = rng.randrange(len(data) + 1)
    return a, min(len(data), a + rng.choice([1, 8, 64, 512, 4096]))

def repeat(rng, data, brackets):
    a, b = span(rng, data)
    return data[:b] + data[a:b] * rng.choice([2, 10, 1000]) + data[b:]

def cut(rng, data, brackets):
    a, b = span(rng, data)
    return data[:a] + data[b:] if rng.random() < 0.5 else data[:a]

def repeat_field(rng, data, brackets):
    lines = data.split(b"\n")
    i = rng.randrange(len(lines))
    return b"\n".join(lines[:i] + [lines[i]] * rng.choice([2, 50, 5000]) + lines[i:])

def deepen(rng, data, brackets):
    opening, closing = rng.choice(brackets)
    a, b = span(rng, data)
    depth = rng.choice([10, 100, 1000, 20000])
    return data[:a] + opening * depth + data[a:b] + closing * depth + data[b:]

MUTATIONS = [flip, repeat, cut, repeat_field, deepen]

# Past `largest` bytes an input is slow for its size alone, not for a fault.
def mutate(rng, data, brackets, largest):
    for _ in range(rng.choice([1, 1, 2, 3])):
        data = rng.choice(MUTATIONS)(rng, data, brackets)[:largest]
    return data

class Target:
    largest = 1 << 20

    def __init__(self, name, seeds, brackets):
        self.name, self.seeds, self.brackets = name, seeds, brackets
        self.tried = self.crashes = self.hangs = 0
        self.out = os.path.join(out_root, name)
        self.dir = os.path.join(work, name)
        os.makedirs(self.dir)

    def keep(self, kind, data, detail, before=()):
        os.makedirs(self.out, exist_ok=True)
        n = self.crashes + self.hangs
        base = os.path.join(self.out, "%s-%03d" % (kind, n))
        with open(base + self.suffix, "wb") as f:
            f.write(data)
        for i, earlier in enumerate(reversed(before), 1):
            with open("%s.before-%d%s" % (base, i, self.suffix), "wb") as f:
                f.write(earlier)
        with open(base + ".txt", "w") as f:
            f.write(detail + "\n")
        if kind == "crash":
            self.crashes += 1
        else:
            self.hangs += 1

    # Runs one command on the input; a signal is a crash, the timeout a hang.
    def run(self, data, argv, detail):
        self.tried += 1
        try:
            done = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, timeout=timeout, cwd=self.dir)
        except OSError as e:
            if e.errno != errno.E2BIG:
                raise
            self.tried -= 1
            return
        except subprocess.TimeoutExpired:
            return self.keep("hang", data, "%s\nover %gs" % (detail, timeout))
        if done.returncode < 0:
            tail = done.stderr.decode("utf-8", "replace")[-2000:]
            self.keep("crash", data, "%s\n%s\n%s" % (detail, signal.Signals(-done.returncode).name, tail))

    def loop(self, rng, deadline):
        while time.time() < deadline:
            self.one(rng, mutate(rng, rng.choice(self.seeds), self.brackets, self.largest))

class FileTarget(Target):
    def __init__(self, name, patterns, brackets, argv, suffix):
        seeds = [read(p) for pattern in patterns for p in sorted(glob.glob(pattern))]
        super().__init__(name, seeds, brackets)
        self.argv, self.suffix = argv, suffix

    def one(self, rng, data):
        path = os.path.join(self.dir, "input" + self.suffix)
        with open(path, "wb") as f:
            f.write(data)
        argv = [host] + [path if a == "{}" else a for a in self.argv]
        if rng.random() < 0.5 and "--json" not in argv and self.name in ("nfe", "cte"):
            argv.append("--json")
        self.run(data, argv, " ".join(argv[1:]).replace(path, "INPUT"))

# The host's SQL: statements of the engine's tests and the demo scripts, each on a fresh copy of one database.
class SqlTarget(FileTarget):
    def __init__(self):
        literal = re.compile(rb'"((?:SELECT|INSERT|UPDATE|DELETE|BEGIN|DECLARE|CREATE|MERGE|WITH)\b(?:[^"\\]|\\.)*)"')
        seeds = [m.group(1) for p in sorted(glob.glob("tests/platform/db/engine/*_test.cpp")) for m in literal.finditer(read(p))]
        seeds += [s.strip() + b";" for p in sorted(glob.glob("hostdb/demo/*.sql")) for s in read(p).split(b";\n")[:40] if s.strip()]
        Target.__init__(self, "sql", seeds, [(b"(", b")"), (b"(SELECT ", b" FROM DUAL)"), (b"CASE WHEN 1=1 THEN ", b" END"),
                                              (b"BEGIN ", b" END;")])
        self.suffix = ".sql"
        self.template = os.path.join(work, "template.db")
        subprocess.run([host, "sql", "--db", self.template, "-e", "SELECT 1 FROM DUAL"], check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)

    def one(self, rng, data):
        db = os.path.join(self.dir, "host.db")
        shutil.copyfile(self.template, db)
        path = os.path.join(self.dir, "input.sql")
        with open(path, "wb") as f:
            f.write(data + b"\n/\n" if data.lstrip().startswith((b"BEGIN", b"DECLARE")) else data + b";\n")
        self.run(read(path), [host, "sql", "--db", db, path], "sql --db COPY INPUT")

# A slip's properties as the finance tests set them; a field is one --set.
class BoletoTarget(Target):
    # The system's bound on one command line.
    largest = 32 * 1024

    def __init__(self):
        sets = re.findall(rb"--set;?\s*([A-Za-z.]+=[^\s;)\"]+)", read("tests/finance/CMakeLists.txt"))
        super().__init__("boleto", [b"\n".join(sets)], [(b"9", b"9"), (b"(", b")")])
        self.suffix = ".args"

    def one(self, rng, data):
        argv = [host, "boleto", "--json"] if rng.random() < 0.5 else [host, "boleto"]
        # An argument cannot hold a NUL.
        data = data.replace(b"\0", b"")
        for line in data.split(b"\n"):
            argv += ["--set", line.decode("utf-8", "surrogateescape")]
        self.run(data, argv, "boleto, one --set per line of the input")

# The browser server's actions, shaped as the page sends them, on the controls the server shows.
class UiTarget(Target):
    ACTIONS = [{"type": "click"}, {"type": "dblclick"}, {"type": "focus"}, {"type": "set_text", "text": "Açougue"},
               {"type": "check", "checked": True, "index": 0}, {"type": "select_item", "index": 1},
               {"type": "select_row", "row": 1, "column": 0}, {"type": "cell_click", "row": 1, "column": 1},
               {"type": "title", "column": 0}, {"type": "page", "page": 2}, {"type": "tab"},
               {"type": "resize", "width": 800, "height": 600}, {"type": "close"}, {"type": "key", "key": "F2"},
               {"type": "answer", "box": "b1", "result": 2}, {"type": "preview", "box": "b1", "outcome": "close"}]

    def __init__(self):
        super().__init__("ui", [], [(b"[", b"]"), (b'{"a":', b"}")])
        self.suffix = ".json"
        self.server = None

    def start(self):
        if self.server:
            self.server.kill()
            self.server.wait()
        db = os.path.join(self.dir, "host.db")
        self.server = subprocess.Popen([host, "ui", "--db", db], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                       stderr=subprocess.STDOUT, cwd=self.dir)
        for line in self.server.stdout:
            found = re.search(rb"http://127\.0\.0\.1:(\d+)/#chave=([0-9a-f]+)", line)
            if found:
                break
        else:
            raise RuntimeError("talvo-host ui ended before printing its address")
        threading.Thread(target=self.server.stdout.read, daemon=True).start()
        self.port = int(found.group(1))
        answer = self.post("/api/claim", json.dumps({"secret": found.group(2).decode(), "token": ""}).encode())
        self.token = json.loads(answer)["token"]
        state = json.loads(self.request("GET", "/api/state", None))
        self.ids = [c["id"] for f in state.get("forms", []) for c in self.controls(f)] + [f["id"] for f in state.get("forms", [])]

    def controls(self, node):
        for child in node.get("children", []):
            yield child
            yield from self.controls(child)

    def request(self, method, path, body):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        headers = {"Origin": "http://127.0.0.1:%d" % self.port, "X-Talvo-Session": getattr(self, "token", ""),
                   "Content-Type": "application/json"}
        connection.request(method, path, body, headers)
        return connection.getresponse().read()

    def post(self, path, body):
        return self.request("POST", path, body)

    def seed(self, rng):
        action = dict(rng.choice(self.ACTIONS), id=rng.choice(self.ids or ["c1"]), seq=rng.randrange(1 << 20))
        return json.dumps(action, ensure_ascii=False).encode()

    def loop(self, rng, deadline):
        self.start()
        before = []
        while time.time() < deadline:
            data = mutate(rng, self.seed(rng), self.brackets, self.largest)
            self.tried += 1
            try:
                self.post("/api/action", data)
                hung = False
            except (OSError, http.client.HTTPException) as e:
                hung = isinstance(e, TimeoutError)
            # The server may fail after it answered: the actions before it go with a finding.
            if self.server.poll() is not None:
                self.keep("crash", data, "POST /api/action\nexit %d" % self.server.returncode, before)
            elif hung:
                self.keep("hang", data, "POST /api/action\nover %gs" % timeout, before)
            else:
                before = (before + [data])[-3:]
                continue
            before = []
            self.start()
        self.server.kill()
        self.server.wait()

targets = {
    "sql": SqlTarget,
    "nfe": lambda: FileTarget("nfe", ["tests/fiscal_xml/nfe*.xml", "tests/purchasing/data/nfe*.xml"],
                              [(b"<a>", b"</a>"), (b"<infNFe>", b"</infNFe>")], ["nfe", "{}"], ".xml"),
    "cte": lambda: FileTarget("cte", ["tests/fiscal_xml/cte*.xml", "tests/purchasing/data/cte*.xml"],
                              [(b"<a>", b"</a>"), (b"<infCte>", b"</infCte>")], ["cte", "{}"], ".xml"),
    "cnab": lambda: FileTarget("cnab", ["tests/finance/golden/*.ret", "tests/finance/golden/*.rem"],
                               [(b"0", b"0")], ["cnab", "retorno", "{}"], ".ret"),
    "boleto": BoletoTarget,
    "ui": UiTarget,
}
unknown = [t for t in chosen if t not in targets]
if unknown:
    print("fuzz: unknown target %s (known: %s)" % (", ".join(unknown), " ".join(targets)), file=sys.stderr)
    sys.exit(2)
made = [targets[t]() for t in chosen]
deadline = time.time() + 60 * minutes
threads = [threading.Thread(target=t.loop, args=(random.Random(seed + i), deadline)) for i, t in enumerate(made)]
for t in threads:
    t.start()
for t in threads:
    t.join()
shutil.rmtree(work, ignore_errors=True)
print("seed %d, %g minutes, timeout %gs, findings in %s" % (seed, minutes, timeout, out_root))
for t in made:
    print("%-7s %7d inputs %5d crashes %5d hangs" % (t.name, t.tried, t.crashes, t.hangs))
sys.exit(1 if any(t.crashes or t.hangs for t in made) else 0)
PY
