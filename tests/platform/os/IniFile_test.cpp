/*
 * Checks INI files and the registry substitute kept in such a file, in both cases through what is
 * really on disk. Each write reaches the file at once, and a second object on the same path sees
 * the change. Lookups ignore case, while the spelling already in the file is kept. The registry
 * adds an open-key state: values can be read or written only after OpenKey succeeds.
 */
#include <gtest/gtest.h>

#include "platform/os/Files.h"
#include "platform/os/IniFile.h"
#include "platform/os/Registry.h"
#include "tests/platform/os/TestFolder.h"

using namespace platform::os;

TEST(IniFile, ValuesRoundTripThroughTheFileKeepingCommentsAndOrder) {
  TestFolder folder("ini");
  auto file = folder / "traducao.ini";
  WriteBinaryFile(file, "; grid texts\n[Grid]\nTitulo = Pedidos \nLinhas=10\n\n[Outro]\nx=1\n");

  IniFile ini(file);
  EXPECT_EQ(ini.ReadString("grid", "TITULO", "?"), "Pedidos");
  EXPECT_EQ(ini.ReadInteger("Grid", "Linhas", 0), 10);
  // The value exists but is no number, so the default is returned, just as for a missing key.
  EXPECT_EQ(ini.ReadInteger("Grid", "Titulo", -1), -1);
  EXPECT_EQ(ini.ReadString("Grid", "nada", "padrão"), "padrão");
  EXPECT_FALSE(ini.ReadBool("Grid", "nada", false));

  ini.WriteString("Grid", "Rodape", "Total");
  ini.WriteInteger("grid", "linhas", 20);
  ini.WriteBool("Novo", "Ativo", true);
  // Writing drops the spaces around the equals sign, keeps the old spelling of Linhas, places the
  // new key before the blank line that ends its section, and appends the new section at the end.
  EXPECT_EQ(ReadBinaryFile(file),
            "; grid texts\n[Grid]\nTitulo=Pedidos\nLinhas=20\nRodape=Total\n\n[Outro]\nx=1\n[Novo]\nAtivo=1\n");

  IniFile reopened(file);
  EXPECT_EQ(reopened.ReadSections(), (std::vector<std::string>{"Grid", "Outro", "Novo"}));
  EXPECT_EQ(reopened.ReadSection("GRID"), (std::vector<std::string>{"Titulo", "Linhas", "Rodape"}));
  EXPECT_TRUE(reopened.ReadBool("Novo", "Ativo", false));

  reopened.DeleteKey("Grid", "Titulo");
  reopened.EraseSection("outro");
  EXPECT_FALSE(ini.ValueExists("Grid", "Titulo"));  // the other object sees the file as it is now
  EXPECT_FALSE(ini.SectionExists("Outro"));
  EXPECT_TRUE(ini.SectionExists("Novo"));
  // A key containing an equals sign would be split at the wrong place when read back, and a line
  // break in a value would start a new line, so both are refused.
  EXPECT_THROW(ini.WriteString("Grid", "a=b", "x"), FileError);
  EXPECT_THROW(ini.WriteString("Grid", "a", "linha\noutra"), FileError);
}

TEST(IniFile, AnsiFilesAreReadAndWrittenInWindows1252) {
  TestFolder folder("ansi");
  auto file = folder / "ansi.ini";
  WriteBinaryFile(file, "[Mensagens]\nErro=N\xE3o encontrado\r\n");
  IniFile ini(file, TextEncoding::Windows1252);
  EXPECT_EQ(ini.ReadString("Mensagens", "Erro", ""), "Não encontrado");
  ini.WriteString("Mensagens", "Ok", "Concluído");
  // The literal is split because a hex escape takes as many hex digits as follow, and the d would
  // be read as part of it. The CRLF of the input has become a plain LF.
  EXPECT_EQ(ReadBinaryFile(file), "[Mensagens]\nErro=N\xE3o encontrado\nOk=Conclu\xED" "do\n");
}

TEST(Registry, PreferenceKeyRoundTripsUnderTheUsersConfiguration) {
  TestFolder folder("registry");
  const std::string key = "Software\\Corvinel\\preferencias\\NotaEntradaImportacaoXML";
  {
    // The inner scope ends the first object before the second one opens the file, so what is read
    // later can only come from disk.
    Registry registry(folder / "registry.ini");
    EXPECT_FALSE(registry.OpenKey(key, false));
    EXPECT_THROW(registry.ReadString("caminho"), RegistryError);
    ASSERT_TRUE(registry.OpenKey(key, true));
    registry.WriteString("caminho", "/home/fiscal/xml/entrada");
    registry.WriteInteger("contador", 7);
    registry.CloseKey();
  }
  Registry registry(folder / "registry.ini");
  EXPECT_TRUE(registry.KeyExists("software\\corvinel"));
  // Keys match by whole path components; the mere beginning of a subkey's name is not a key.
  EXPECT_FALSE(registry.KeyExists("Software\\Corv"));
  // Backslashes at either end of the path are ignored.
  ASSERT_TRUE(registry.OpenKey("\\" + key + "\\", false));
  EXPECT_TRUE(registry.ValueExists("caminho"));
  EXPECT_EQ(registry.ReadString("caminho"), "/home/fiscal/xml/entrada");
  EXPECT_EQ(registry.ReadString("caminhoBackup"), "");
  EXPECT_EQ(registry.ReadInteger("contador"), 7);
  EXPECT_THROW(registry.ReadInteger("caminho"), RegistryError);
  // A missing value is an empty string when read as text but an error when read as a number, since
  // no integer could signal absence.
  EXPECT_THROW(registry.ReadInteger("caminhoBackup"), RegistryError);
  EXPECT_EQ(registry.GetValueNames(), (std::vector<std::string>{"caminho", "contador"}));
  EXPECT_TRUE(registry.DeleteValue("contador"));
  EXPECT_FALSE(registry.DeleteValue("contador"));

  // A key opened with creation and no value still exists afterwards.
  ASSERT_TRUE(registry.OpenKey("Software\\Vazio", true));
  // A fresh object reads the file while the first still has the key open, so the empty key must
  // already be saved.
  EXPECT_TRUE(Registry(folder / "registry.ini").KeyExists("Software\\Vazio"));

  // Deleting a key takes its subkeys along, down to the one that held the values.
  EXPECT_TRUE(registry.DeleteKey("Software\\Corvinel"));
  EXPECT_FALSE(registry.KeyExists(key));
}
