#!/usr/bin/env python3
"""Groups each target's sources into unity batches that cannot change what a call binds to.

In a batch the files are one translation unit, so a file sees every name the files
before it declared for themselves. Two files conflict when
  - both declare the same file-local name (anonymous namespace, `static` at namespace
    scope, a macro the file defines), whatever the signatures: overloads of one name
    from two files would compete in each file's calls;
  - one file's file-local name is a name the other uses unqualified (a call that
    finds a neighbour's helper beside the one it meant);
  - one file has a using-directive at file scope that the other lacks (it widens
    the other's unqualified lookup).
The scan errs towards conflict: a conflict only costs a batch.

  unity_groups.py derive LIST OUT   LIST: lines "target<TAB>source<TAB>mode<TAB>folder"; writes OUT,
                                    a CMake script that sets each source's UNITY_GROUP
  unity_groups.py verify OUT STAMP  fails when the groups in OUT hold a conflict
                                    with today's sources; touches STAMP when they hold none
"""
import os
import re
import sys

BATCH = 16

TOKEN = re.compile(r"""
    (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^(\s]{0,16})\()
  | (?P<str>(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*")
  | (?P<chr>(?:u8|u|U|L)?'(?:\\.|[^'\\\n])+')
  | (?P<line>//[^\n]*)
  | (?P<block>/\*.*?\*/)
  | (?P<pp>^[ \t]*\#(?:\\\n|[^\n])*)
  | (?P<num>\.?\d(?:[\w.']|[eEpP][+-])*)
  | (?P<id>[A-Za-z_]\w*)
  | (?P<op>::|->|[{}()\[\];,<>=.~&*:])
  | (?P<other>\S)
  | (?P<space>\s+)
""", re.VERBOSE | re.DOTALL | re.MULTILINE)

DEFINE = re.compile(r"^[ \t]*#[ \t]*define[ \t]+([A-Za-z_]\w*)")
IDENT = re.compile(r"[A-Za-z_]\w*$")
KEYWORDS = {"namespace", "struct", "class", "union", "enum", "using", "typedef", "template", "static",
            "inline", "constexpr", "constinit", "consteval", "const", "volatile", "extern", "operator",
            "typename", "auto", "void", "bool", "char", "int", "long", "short", "unsigned", "signed",
            "float", "double", "noexcept", "final", "override", "decltype", "thread_local", "mutable"}


def tokens(text):
    """Identifiers and punctuation, without comments, literals or preprocessor lines;
    the macros the text defines come back apart."""
    out, macros, pos = [], set(), 0
    while pos < len(text):
        m = TOKEN.match(text, pos)
        kind = m.lastgroup if m.lastgroup != "delim" else "raw"
        if m.group("raw"):
            end = text.find(")" + m.group("delim") + '"', m.end())
            pos = len(text) if end < 0 else end + len(m.group("delim")) + 2
            out.append(("lit", '""'))
            continue
        pos = m.end()
        if kind == "pp":
            d = DEFINE.match(m.group())
            if d:
                macros.add(d.group(1))
        elif kind in ("id", "op", "other"):
            out.append((kind, m.group()))
        elif kind in ("str", "chr", "num"):
            out.append(("lit", m.group()))
    return out, macros


class Scan:
    """What one file declares: its file-local names (each with what it stands for: the
    file itself, or the entity a using-declaration names), its using-directives, the
    names it declares in each named namespace, and the names it uses unqualified."""

    def __init__(self, path):
        with open(path, encoding="utf-8", errors="replace") as f:
            toks, macros = tokens(f.read())
        self.path = path
        self.local = {name: path for name in macros}
        self.directives = set()
        self.namespaces = {}
        # functions defined with external linkage, by namespace
        self.definitions = {}
        self.uses = set()
        # the first namespace-scope variable built by running code as the program loads
        self.initializer = None
        for i, (kind, text) in enumerate(toks):
            if kind == "id" and (i == 0 or toks[i - 1][1] not in (".", "->", "::")):
                self.uses.add(text)
        self._walk(toks)
        self.uses -= KEYWORDS

    def _walk(self, toks):
        # scopes: a namespace's name ("" when anonymous), "extern" for a linkage block,
        # None for a block (class, function, initialiser)
        scopes, decl = [], []
        for kind, text in toks:
            if None in scopes:
                if text == "{":
                    scopes.append(None)
                elif text == "}":
                    scopes.pop()
                continue
            if text == "{":
                head = [t for _, t in decl]
                if "namespace" in head[:2]:
                    scopes.append("".join(head[head.index("namespace") + 1:]))
                elif head[:1] == ["extern"] and len(head) == 2:
                    scopes.append("extern")
                else:
                    self._declare(decl, scopes, body=True)
                    scopes.append(None)
                decl = []
            elif text == "}":
                if scopes:
                    scopes.pop()
                decl = []
            elif text == ";":
                self._declare(decl, scopes, body=False)
                decl = []
            else:
                decl.append((kind, text))

    def _declare(self, decl, scopes, body):
        words = [t for _, t in decl]
        if words[:2] == ["using", "namespace"]:
            self.directives.add("".join(words[2:]))
            return
        words = skip_template(words)
        if not words:
            return
        names = declared_names(words, body)
        if self.initializer is None and runs_at_load(words, body):
            self.initializer = " ".join(words[:8])
        path = "::".join(s for s in scopes if s not in ("", "extern"))
        self.namespaces.setdefault(path, set()).update(names)
        if body and "(" in words and not ("" in scopes or internal_linkage(words)):
            self.definitions.setdefault(path, set()).update(names)
        if words[0] == "using" and "=" not in words:
            # the same using-declaration in two files names one entity
            for name in names:
                self.local[name] = "".join(words[1:])
        elif "" in scopes or words[0] in ("using", "namespace") or internal_linkage(words):
            for name in names:
                self.local[name] = self.path


def internal_linkage(words):
    """A namespace-scope declaration that stays in its file: static, or a const variable."""
    depth, end = 0, len(words)
    for i, w in enumerate(words):
        if depth == 0 and w in ("(", "=", "[", "{"):
            end = i
            break
        depth += (w == "<") - (w == ">" and depth > 0)
    prefix = set(words[:end])
    if "static" in prefix:
        return True
    is_function = end < len(words) and words[end] == "("
    return not is_function and bool({"const", "constexpr"} & prefix) and not (
        {"extern", "inline", "using", "typedef", "struct", "class", "enum", "union"} & prefix)


def runs_at_load(words, body):
    """A namespace-scope declaration that may run code as the program loads (an installer such
    as `const bool instalado = [] { ... }();`): a variable whose initializer calls or builds a
    lambda, an object built with braces, or what may be an object built with parentheses."""
    if words[0] in ("using", "typedef", "namespace", "struct", "class", "union", "enum", "template", "friend",
                    "(", ")", "constinit", "constexpr", "static_assert") or "::~" in "".join(words):
        return False
    depth, end = 0, len(words)
    for i, w in enumerate(words):
        if depth == 0 and w in ("(", "="):
            end = i
            break
        depth += (w == "<") - (w == ">" and depth > 0)
    if end == len(words):
        # "T name;" or "T name{...}": a constructor may run, but not the standard library's
        # default ones nor ComponentRef's (constexpr: it holds no component until one is made);
        # an extern declaration builds nothing
        plain = not body and (words[0] == "std" or "ComponentRef" in words[:5])
        # a constant built by braces from values: a table, not an installer
        plain = plain or body and words[0] == "const"
        return "extern" not in words and not plain
    if words[end] == "=":
        return bool({"(", "["} & set(words[end + 1:]))
    # "T name(args);" is an object or a function declaration: either counts
    return not body


def skip_template(words):
    if words[:1] != ["template"]:
        return words
    depth = 0
    for i, w in enumerate(words[1:], 1):
        depth += (w == "<") - (w == ">")
        if depth == 0:
            return skip_template(words[i + 1:])
    return []


def declared_names(words, body):
    """The names a namespace-scope declaration introduces: a type, an alias, a function
    or the variables it declares."""
    if words[0] in ("using", "namespace"):
        return {words[1]} if len(words) > 2 and words[2] == "=" else {words[-1]}
    if words[0] == "typedef":
        return {identifiers(words)[-1]} if identifiers(words) else set()
    rest = words[2:] if words[:2] in (["enum", "class"], ["enum", "struct"]) else words[1:]
    if words[0] in ("struct", "class", "union", "enum") and rest and IDENT.match(rest[0]) \
            and (len(rest) == 1 or rest[1] in (":", "final")):
        return {rest[0]}
    names, depth = set(), 0
    for i, w in enumerate(words):
        if w in "([<" and not (w == "(" and depth == 0):
            depth += 1
        elif w in ")]>" and depth:
            depth -= 1
        elif depth == 0 and w in ("(", "=", ",", "[") and i > 0:
            name = declarator(words, i)
            if name:
                names.add(name)
            if w in ("(", "="):
                return names
    if len(words) >= 2:
        name = declarator(words, len(words))
        if name:
            names.add(name)
    return names


def declarator(words, i):
    """The name before words[i], unless it is qualified (a member defined outside its class),
    a keyword or the first word (a macro call)."""
    if i >= 2 and words[i - 2] == "operator":
        return "operator" + words[i - 1]
    if i < 2 or not IDENT.match(words[i - 1]) or words[i - 1] in KEYWORDS or words[i - 2] == "::":
        return None
    return words[i - 1]


def identifiers(words):
    return [w for w in words if IDENT.match(w) and w not in KEYWORDS]


def conflict(a, b, namespaces):
    """Why files a and b cannot share a batch, or None. namespaces: every name declared
    in each named namespace, from the headers and the files themselves."""
    for x, y in ((a, b), (b, a)):
        both = sorted(n for n in x.local.keys() & y.local.keys() if x.local[n] != y.local[n])
        if both:
            return "both declare " + ", ".join(both[:5])
        used = sorted(n for n in x.local.keys() & y.uses if not same_entity(n, x.local[n], y))
        if used:
            return "%s uses the other's %s" % (os.path.basename(y.path), ", ".join(used[:5]))
        for directive in x.directives - y.directives:
            brought = namespace_names(namespaces, directive)
            if brought is None:
                return "using namespace %s, a namespace outside the tree" % directive
            widened = sorted(brought & y.uses)
            if widened:
                return "using namespace %s widens the lookup of %s" % (directive, ", ".join(widened[:5]))
    return None


def same_entity(name, meaning, y):
    """Whether y's unqualified name means what x's using-declaration names."""
    if y.local.get(name) == meaning:
        return True
    space, _, last = meaning.rpartition("::")
    return last == name and space in y.directives


def namespace_names(index, directive):
    """The names a using-directive brings in: what the namespace declares and the names of the
    namespaces nested in it; None for a namespace outside the tree (std)."""
    names, known = set(), False
    for space, declared in index.items():
        qualified = "::" + space + "::"
        if qualified.endswith("::" + directive + "::"):
            names |= declared
            known = True
        at = qualified.find("::" + directive + "::")
        if at >= 0 and qualified[at:] != "::" + directive + "::":
            names.add(qualified[at + len(directive) + 4:].split("::")[0])
            known = True
    return names if known else None


def namespace_index(scans, root):
    """The names declared in each named namespace by the headers under root and the scanned files.
    A function a source defines that no header declares is the file's own, however it links:
    two such in one namespace would overload each other in a batch; it joins the file's local names."""
    index, announced = {}, {}
    files = list(scans)
    for folder, dirs, names in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(("build", "."))]
        files += [Scan(os.path.join(folder, n)) for n in names if n.endswith(".h")]
    for scan in files:
        for space, declared in scan.namespaces.items():
            index.setdefault(space, set()).update(declared)
            if scan.path.endswith(".h"):
                announced.setdefault(space, set()).update(declared)
    for scan in scans:
        for space, defined in scan.definitions.items():
            for name in defined - announced.get(space, set()):
                scan.local.setdefault(name, scan.path)
    return index


ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def derive(list_file, out_file, root=ROOT):
    """LIST lines: target, source, "lone-installers" for a library whose objects an
    executable takes one by one (there a file that runs code at load stays alone, so that
    linking a neighbour never runs it), and the target's folder. A source's batch is a
    property of the source in its folder: sources that several targets of one folder compile
    are batched apart, among those the same targets share, under one name for all of them."""
    targets, lone, folder = {}, set(), {}
    with open(list_file, encoding="utf-8") as f:
        listing = f.readlines()
    for line in listing:
        target, source, mode, directory = line.rstrip("\n").split("\t")
        targets.setdefault(target, []).append(source)
        folder[target] = directory
        if mode == "lone-installers":
            lone.add(target)
    owners = {}
    for target, sources in targets.items():
        for source in sources:
            owners.setdefault((folder[target], source), []).append(target)
    # the sources of each set of owners, in the first owner's order
    shares = {}
    for target, sources in targets.items():
        for source in sources:
            key = tuple(owners[(folder[target], source)])
            if key[0] == target:
                shares.setdefault(key, []).append(source)
    scans = {s: Scan(s) for sources in targets.values() for s in sources}
    namespaces = namespace_index(scans.values(), root)
    lines = []
    for key, sources in shares.items():
        alone = any(t in lone for t in key)
        # first fit, in the target's order: the same sources give the same batches
        groups = []
        for source in sources:
            if alone and scans[source].initializer:
                continue
            for group in groups:
                if len(group) < BATCH and all(conflict(scans[source], scans[s], namespaces) is None for s in group):
                    group.append(source)
                    break
            else:
                groups.append([source])
        for n, group in enumerate(groups):
            if len(group) > 1:
                name = "%s_%d" % ("__".join(key), n)
                for target in key:
                    mode = "lone-installers" if target in lone else "batch"
                    lines.append("talvo_unity_group(%s %s %s %s)" % (target, name, mode, " ".join(group)))
    with open(out_file + ".new", "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(out_file + ".new", out_file)


def verify(groups_file, stamp):
    groups = []
    with open(groups_file, encoding="utf-8") as f:
        lines = f.readlines()
    for line in lines:
        m = re.match(r"talvo_unity_group\((\S+) (\S+) (\S+) (.*)\)$", line.strip())
        if m:
            groups.append((m.group(1), m.group(3), m.group(4).split(" ")))
    scans = {s: Scan(s) for _, _, group in groups for s in group}
    namespaces = namespace_index(scans.values(), ROOT)
    failures = []
    for target, mode, group in groups:
        if mode == "lone-installers":
            failures += ["%s (%s): runs code at load (%s)" % (s, target, scans[s].initializer)
                         for s in group if scans[s].initializer]
        for i, a in enumerate(group):
            for b in group[i + 1:]:
                why = conflict(scans[a], scans[b], namespaces)
                if why:
                    failures.append("%s and %s (%s): %s" % (a, b, target, why))
    if failures:
        sys.stderr.write("unity batches no longer hold: configure again (cmake) to regroup\n  "
                         + "\n  ".join(failures) + "\n")
        return 1
    with open(stamp, "w", encoding="utf-8"):
        pass
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "derive":
        derive(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 4 and sys.argv[1] == "verify":
        sys.exit(verify(sys.argv[2], sys.argv[3]))
    else:
        sys.exit(__doc__)
