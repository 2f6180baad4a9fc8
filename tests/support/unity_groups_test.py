#!/usr/bin/env python3
"""The unity batch check: which pairs of files it keeps apart, on small files written here."""
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake"))
import unity_groups  # noqa: E402

HEADER = """
namespace cnab_testing { std::string Mensagem(const std::function<void()>& f); }
namespace platform::db { class Query; void Open(Query& q); int Count(); }
"""


class UnityGroups(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.header = self.scan("Header.h", HEADER)

    def tearDown(self):
        self.folder.cleanup()

    def scan(self, name, text):
        path = os.path.join(self.folder.name, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return unity_groups.Scan(path)

    def conflict(self, a, b):
        first, second = self.scan("a.cpp", a), self.scan("b.cpp", b)
        index = unity_groups.namespace_index([first, second, self.header], self.folder.name + "/none")
        return unity_groups.conflict(first, second, index)

    def test_pairs_that_could_bind_a_call_to_a_neighbours_helper(self):
        cases = [
            ("one name in two anonymous namespaces, other signatures",
             "namespace { std::string Mensagem(int code) { return {}; } }",
             "namespace { std::string Mensagem(const char* text) { return text; } }"),
            ("a neighbour's helper beside a using-declaration the call meant",
             "namespace { std::string Mensagem(std::function<void()> f) { return {}; } }",
             "using cnab_testing::Mensagem;\nTEST(A, B) { EXPECT_EQ(Mensagem([] {}), \"x\"); }"),
            ("a static function and a call of that name",
             "static int Escrito(int a) { return a; }",
             "namespace sales { int Total() { return Escrito(2); } }"),
            ("a file-local constant and a use of that name",
             "constexpr int kNota = 910;",
             "namespace { int Le() { return kNota; } }"),
            ("a file-local type and a use of that name",
             "namespace { struct Linha { int a; }; }",
             "void f() { Linha l; }"),
            ("a macro and a use of that name",
             "#define CAMPO(x) x + 1\nint a = 1;",
             "int CAMPO = 2;"),
            ("a using-directive that brings in a name the other calls",
             "using namespace platform::db;\nvoid f() {}",
             "namespace { int Count() { return 1; } }\nint g() { return Count(); }"),
            ("two functions no header declares, in one namespace, other signatures",
             "namespace sales { int Soma(int a) { return a; } }",
             "namespace sales { long Soma(long a) { return a; } }"),
            ("a using-directive of a namespace outside the tree",
             "using namespace std;",
             "int f() { return 1; }"),
            ("a using-directive of an enclosing namespace and a nested one named unqualified",
             "using namespace platform;\nint a = 1;",
             "namespace db = cnab_testing;\nint f() { return db::Count(); }"),
        ]
        for what, a, b in cases:
            with self.subTest(what):
                self.assertIsNotNone(self.conflict(a, b))
                self.assertIsNotNone(self.conflict(b, a), "either order")

    def test_pairs_that_share_a_batch(self):
        cases = [
            ("different file-local names",
             "namespace { int Um() { return 1; } }", "namespace { int Dois() { return 2; } }"),
            ("a member or qualified call of a neighbour's name",
             "namespace { void Open() {} }",
             "void f(platform::db::Query& q, Form& form) { form.Open(); q->Open(); platform::db::Open(q); }"),
            ("the same using-declaration",
             "using cnab_testing::Mensagem;\nint a = 1;", "using cnab_testing::Mensagem;\nint b = 2;"),
            ("a name only in comments and text",
             "namespace { int Escrito() { return 1; } }",
             "// Escrito\nconst char* t = \"Escrito\"; const char* r = R\"x(Escrito)x\"; /* Escrito */"),
            ("a function a header declares, defined in one and called in the other",
             "namespace platform::db { void Open(Query& q) {} }",
             "namespace platform::db { void Abre(Query& q) { Open(q); } }"),
            ("a using-directive whose namespace holds nothing the other names",
             "using namespace platform::db;\nint a = 1;", "int b = 2;"),
            ("a using-directive of a namespace that only encloses others, none of them named",
             "using namespace platform;\nint a = 1;", "int f() { return platform::db::Count(); }"),
        ]
        for what, a, b in cases:
            with self.subTest(what):
                self.assertIsNone(self.conflict(a, b))
                self.assertIsNone(self.conflict(b, a), "either order")

    def test_code_that_runs_as_the_program_loads(self):
        runs = [
            "namespace { const bool instalado = [] { Cria = Faz; return true; }(); }",
            "Registro registro(&Cria);",
            "const Lista kLista = Junta({\"a\"});",
            "Registro registro;",
        ]
        idle = [
            "platform::ui::ComponentRef<TF_Form> F_Form;",
            "constinit platform::component::Hook<void()> Gancho;",
            "const Formulario kFormulario{10, \"texto\", {1, 2}};",
            "const Caso casos[] = {{\"a\", 1}, {\"b\", 2}};",
            "std::string atual;",
            "extern int contador;",
            "int Soma(int a, int b) { return a + b; }",
            "TF_Form::~TF_Form() = default;",
        ]
        for text in runs:
            with self.subTest(text):
                self.assertIsNotNone(self.scan("r.cpp", text).initializer)
        for text in idle:
            with self.subTest(text):
                self.assertIsNone(self.scan("i.cpp", text).initializer)

    def test_a_source_two_targets_of_a_folder_share_gets_one_batch_for_both(self):
        paths = {}
        for name in ("comum1", "comum2", "so_a1", "so_a2", "so_b1", "so_b2", "outra_pasta"):
            paths[name] = os.path.join(self.folder.name, name + ".cpp")
            with open(paths[name], "w") as f:
                f.write("namespace %s { extern int valor; }" % name)
        listing = os.path.join(self.folder.name, "sources.txt")
        rows = [("a", "so_a1", "dir"), ("a", "comum1", "dir"), ("a", "so_a2", "dir"), ("a", "comum2", "dir"),
                ("a", "outra_pasta", "dir"),
                ("b", "comum1", "dir"), ("b", "so_b1", "dir"), ("b", "comum2", "dir"), ("b", "so_b2", "dir"),
                ("c", "outra_pasta", "other")]
        with open(listing, "w") as f:
            f.writelines("%s\t%s\tbatch\t%s\n" % (t, paths[s], d) for t, s, d in rows)
        out = os.path.join(self.folder.name, "groups.cmake")
        unity_groups.derive(listing, out, self.folder.name)
        batches = {}
        with open(out) as f:
            for line in filter(None, (line.strip() for line in f)):
                target, name, _, files = line[len("talvo_unity_group("):-1].split(" ", 3)
                names = tuple(sorted(os.path.basename(p)[:-4] for p in files.split(" ")))
                batches.setdefault(target, {})[name] = names
        comum = ("comum1", "comum2")
        self.assertEqual(sorted(batches["a"].values()), [comum, ("outra_pasta", "so_a1", "so_a2")])
        self.assertEqual(sorted(batches["b"].values()), [comum, ("so_b1", "so_b2")])
        # one name for the shared batch in both targets, and no name given to two batches of a folder
        shared = [n for n, files in batches["a"].items() if files == comum]
        self.assertEqual(shared, [n for n, files in batches["b"].items() if files == comum])
        self.assertEqual(len(set(batches["a"]) | set(batches["b"])), 3)
        self.assertNotIn("c", batches)

    def test_verify_fails_on_a_batch_that_no_longer_holds(self):
        a = os.path.join(self.folder.name, "a.cpp")
        b = os.path.join(self.folder.name, "b.cpp")
        groups = os.path.join(self.folder.name, "groups.cmake")
        stamp = os.path.join(self.folder.name, "checked")
        with open(a, "w") as f:
            f.write("namespace { int Um() { return 1; } }")
        with open(b, "w") as f:
            f.write("namespace { int Dois() { return 2; } }")
        with open(groups, "w") as f:
            f.write("talvo_unity_group(alvo 0 batch %s %s)\n" % (a, b))
        self.assertEqual(unity_groups.verify(groups, stamp), 0)
        self.assertTrue(os.path.exists(stamp))
        os.remove(stamp)
        with open(b, "w") as f:
            f.write("namespace { int Um(long) { return 2; } }")
        self.assertEqual(unity_groups.verify(groups, stamp), 1)
        self.assertFalse(os.path.exists(stamp))


if __name__ == "__main__":
    unittest.main()
