/*
 * Builds the invoice's attachment page and lists, adds, changes, deletes and opens its files. The
 * list is a union: rows with TIPO 'N' belong to the invoice and may change, rows with 'T' come
 * from its payables and are for reading. The button clicks save a header being edited, hand the
 * dataset to the dialog and reopen the list. A post in the dialog passes through BeforePost, which
 * checks it, and AfterPost, which writes the row and then the file's bytes. Clicking a file name
 * copies the stored bytes to a temporary folder and opens the copy.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Anexos.h"

#include "core/C_DetailGrid2.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Arquivos.h"
#include "platform/db/Errors.h"
#include "platform/os/Files.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Anexos_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace U_Nota_Entrada_Detalhe_Novo {

namespace {

// Only the left edge and the texts vary. At 110 wide, lefts of 4, 118 and 232 leave 4 pixels
// between neighbours, so a wider button means moving the others.
SpeedButton* Botao(Form& Dono, Control* Pai, const char* Nome, const char* Caption, int Esquerda)
{
    auto* b = new SpeedButton(&Dono, Nome, Pai);
    b->Caption = Caption;
    b->Left = Esquerda;
    b->Top = 4;
    b->Width = 110;
    b->Height = 24;
    return b;
}

}

std::filesystem::path CopiaTemporaria(const std::string& NomeArquivo)
{
    // mkdtemp needs a template ending in six X and rewrites it in place, so modelo must be a
    // mutable string and names the new folder afterwards.
    std::string modelo = (platform::os::TempFolder() / "talvo-anexo-XXXXXX").string();
    if (!mkdtemp(modelo.data()))
        throw std::runtime_error("Não foi possível criar a pasta temporária do anexo!");
    // A name typed with Windows folders keeps only its last part too.
    std::string nome = NomeArquivo.substr(NomeArquivo.find_last_of("/\\") == std::string::npos
                                              ? 0
                                              : NomeArquivo.find_last_of("/\\") + 1);
    // "C:\docs\nota.pdf" arrives here as "nota.pdf", and a name without separators arrives whole.
    // The folder now exists but the file does not; the caller creates it.
    return std::filesystem::path(modelo) / platform::os::CleanFileName(nome);
}

AbaAnexos::AbaAnexos(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista)
    : Component(&Cabecalho, "AbaAnexos"), Cabecalho_(Cabecalho), Lista_(Lista)
{
    TabAnexos = new TabSheet(&Cabecalho, "TabAnexos", Cabecalho.PageControl1);
    TabAnexos->Caption = "Anexos";
    B_AdicionaAnexos = Botao(Cabecalho, TabAnexos, "B_AdicionaAnexos", "Adiciona Anexo", 4);
    B_ModificaAnexos = Botao(Cabecalho, TabAnexos, "B_ModificaAnexos", "Modifica Anexo", 118);
    B_ExcluiAnexos = Botao(Cabecalho, TabAnexos, "B_ExcluiAnexos", "Exclui Anexo", 232);
    cxGridAnexos = new DBGrid(&Cabecalho, "cxGridAnexos", TabAnexos);
    cxGridAnexos->Left = 4;
    cxGridAnexos->Top = 32;
    cxGridAnexos->Width = 980;
    cxGridAnexos->Height = 168;
    cxGridAnexos->SetDataSource(&DS_NotaEntradaAnexos);
    cxGridAnexos->Columns = {{"ORIGEM", "Origem", 180}, {"DESCRICAO", "Descrição", 420}, {"NOME_ARQUIVO", "Arquivo", 300}};
    PopupAnexos = new PopupMenu(&Cabecalho, "PopupAnexos");
    MenuItem18 = C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupAnexos, "MenuItem18", "Adiciona Anexo", "");
    MenuItem19 = C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupAnexos, "MenuItem19", "Modifica Anexo", "");
    MenuItem20 = C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupAnexos, "MenuItem20", "Exclui Anexo", "");
    cxGridAnexos->Popup = PopupAnexos;
    // Pairs each menu item with its button and handler, so both ways in run the same code.
    const struct {
        MenuItem* item;
        SpeedButton* botao;
        void (AbaAnexos::*clique)(Component*);
    } acoes[] = {{MenuItem18, B_AdicionaAnexos, &AbaAnexos::B_AdicionaAnexosClick},
                 {MenuItem19, B_ModificaAnexos, &AbaAnexos::B_ModificaAnexosClick},
                 {MenuItem20, B_ExcluiAnexos, &AbaAnexos::B_ExcluiAnexosClick}};
    for (const auto& a : acoes) {
        // The entry is captured by value because acoes is a local array that is gone once the
        // constructor returns, while the handlers run later.
        a.botao->OnClick = [this, a](Component* s) { (this->*a.clique)(s); };
        // The menu items are not disabled themselves; the handlers test the button's Enabled, so a
        // disabled button blocks its menu entry too.
        a.item->OnClick = [this, a](Component*) { (this->*a.clique)(a.botao); };
    }
    cxGridAnexos->OnDblClick = [this](Component* s) { B_ModificaAnexosClick(s); };
    cxGridAnexos->OnCellClick = [this](Component* s) {
        if (const Column* coluna = cxGridAnexos->SelectedColumn(); coluna && coluna->FieldName == "NOME_ARQUIVO")
            cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(s);
    };
    // The invoice's own files, then those of the payables it has, pays through due-date links or
    // through its livestock settlements.
    Q_NotaEntradaAnexos.SQL().AddStrings(
        {"SELECT 'N' TIPO, 'Nota Entrada' ORIGEM, A.ID_NOTA_ENTRADA_ANEXOS, A.ID_NOTA_ENTRADA_ANEXOS ID_ANEXO,",
         "       A.SEQUENCIAL_NOTA_ENTRADA, A.DESCRICAO, A.NOME_ARQUIVO",
         "  FROM TALVO_MAT.NOTA_ENTRADA_ANEXOS A",
         " WHERE A.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         "UNION ALL",
         "SELECT 'T', 'Título' || ' - ' || T.NUMERO_TITULO, NULL, TA.ID_TITULO_PAGAR_ANEXOS,",
         "       :SEQUENCIAL_NOTA_ENTRADA, TA.DESCRICAO, TA.NOME_ARQUIVO",
         "  FROM TALVO_FIN.TITULO_PAGAR_ANEXOS TA",
         " INNER JOIN TALVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = TA.SEQUENCIAL_TITULO_PAGAR",
         " WHERE (T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         "        AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.VENCIMENTOS_NOTA VN",
         "                         WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)",
         "        AND NOT EXISTS (SELECT 1 FROM TALVO_PEC.ACERTO_FORMA_PAGAMENTO AF",
         "                         WHERE AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR))",
         "    OR T.SEQUENCIAL_TITULO_PAGAR IN (SELECT VN.SEQUENCIAL_TITULO_PAGAR FROM TALVO_MAT.VENCIMENTOS_NOTA VN",
         "                                      WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)",
         "    OR T.SEQUENCIAL_TITULO_PAGAR IN (SELECT AF.SEQUENCIAL_TITULO_PAGAR FROM TALVO_PEC.ACERTO_FORMA_PAGAMENTO AF",
         "                                     INNER JOIN TALVO_PEC.ACERTO_NOTA_FISCAL AN ON AN.ID_ACERTO = AF.ID_ACERTO",
         "                                      WHERE AN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)"});
    // Posts stay in the cache until AfterPost applies them through UPD_NotaEntradaAnexos, because
    // a union has no single table to write to. The three statements touch NOTA_ENTRADA_ANEXOS
    // alone. Payable rows carry a null ID_NOTA_ENTRADA_ANEXOS, so they have no key there.
    Q_NotaEntradaAnexos.SetCachedUpdates(true);
    UPD_NotaEntradaAnexos.InsertSQL.AddStrings(
        {"INSERT INTO TALVO_MAT.NOTA_ENTRADA_ANEXOS (ID_NOTA_ENTRADA_ANEXOS, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, NOME_ARQUIVO)",
         "VALUES (:ID_NOTA_ENTRADA_ANEXOS, :SEQUENCIAL_NOTA_ENTRADA, :DESCRICAO, :NOME_ARQUIVO)"});
    UPD_NotaEntradaAnexos.ModifySQL.AddStrings(
        {"UPDATE TALVO_MAT.NOTA_ENTRADA_ANEXOS SET DESCRICAO = :DESCRICAO, NOME_ARQUIVO = :NOME_ARQUIVO",
         " WHERE ID_NOTA_ENTRADA_ANEXOS = :OLD_ID_NOTA_ENTRADA_ANEXOS"});
    UPD_NotaEntradaAnexos.DeleteSQL.AddStrings(
        {"DELETE FROM TALVO_MAT.NOTA_ENTRADA_ANEXOS WHERE ID_NOTA_ENTRADA_ANEXOS = :OLD_ID_NOTA_ENTRADA_ANEXOS"});
    Q_NotaEntradaAnexos.UpdateObject = &UPD_NotaEntradaAnexos;
    Q_NotaEntradaAnexos.AfterScroll = [this](Dataset& d) { Q_NotaEntradaAnexosAfterScroll(d); };
    // Opening uses the scroll handler as well, so the buttons are also right when the list opens
    // empty or on its first row.
    Q_NotaEntradaAnexos.AfterOpen = [this](Dataset& d) { Q_NotaEntradaAnexosAfterScroll(d); };
    Q_NotaEntradaAnexos.AfterInsert = [this](Dataset& d) { Q_NotaEntradaAnexosAfterInsert(d); };
    Q_NotaEntradaAnexos.BeforePost = [this](Dataset& d) { Q_NotaEntradaAnexosBeforePost(d); };
    Q_NotaEntradaAnexos.AfterPost = [this](Dataset& d) { Q_NotaEntradaAnexosAfterPost(d); };
    TabAnexos->OnShow = [this](Component*) { AbreAnexos(); };
    F_Nota_Entrada_Detalhe_Anexos_Novo =
        Create<TF_Nota_Entrada_Detalhe_Anexos_Novo>(&Cabecalho, DS_NotaEntradaAnexos);
}

// The owned components go while this object's members still exist, since their handlers reach
// those members through the captured this.
AbaAnexos::~AbaAnexos() { DestroyComponents(); }

Dataset& AbaAnexos::Nota() const { return Lista_.Q_Nota_Entrada; }

void AbaAnexos::AbreAnexos()
{
    Q_NotaEntradaAnexos.Close();
    Q_NotaEntradaAnexos.ParamByName("SEQUENCIAL_NOTA_ENTRADA")
        .SetValue(Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    Q_NotaEntradaAnexos.Open();
}

// The payables' files are only shown here.
void AbaAnexos::Q_NotaEntradaAnexosAfterScroll(Dataset& DataSet)
{
    // For the situations F, C and R the buttons are left as the screen's editing switch set them.
    // This handler must not enable them again there.
    const std::string situacao = Nota().FieldByName("SITUACAO").AsString();
    if (situacao == "F" || situacao == "C" || situacao == "R")
        return;
    // IsEmpty is tested first, so TIPO is read from a real row and an empty list disables both
    // buttons.
    const bool propria = !DataSet.IsEmpty() && DataSet.FieldByName("TIPO").AsString() == "N";
    B_ModificaAnexos->Enabled = propria;
    B_ExcluiAnexos->Enabled = propria;
}

void AbaAnexos::Q_NotaEntradaAnexosAfterInsert(Dataset& Q)
{
    // One sequence value fills both ids: ID_NOTA_ENTRADA_ANEXOS is the table's key, and ID_ANEXO
    // is what the file-name click looks up. TIPO and ORIGEM are constants in the query, so a new
    // row needs them set by hand to count as the invoice's own.
    const double id = U_TALVO::ProximaSequencia("TALVO_MAT.SQ_NOTA_ENTRADA_ANEXOS");
    Q.FieldByName("ID_NOTA_ENTRADA_ANEXOS").SetAsFloat(id);
    Q.FieldByName("ID_ANEXO").SetAsFloat(id);
    Q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    Q.FieldByName("TIPO").SetAsString("N");
    Q.FieldByName("ORIGEM").SetAsString("Nota Entrada");
}

// The file is checked before the description, and the first empty one stops the post. With both
// empty the user sees just the message about the file.
void AbaAnexos::Q_NotaEntradaAnexosBeforePost(Dataset& Q)
{
    for (const auto& [campo, mensagem] : {std::pair{"NOME_ARQUIVO", U_Nota_Entrada_Detalhe_Anexos_Novo::kArquivoObrigatorio},
                                          std::pair{"DESCRICAO", U_Nota_Entrada_Detalhe_Anexos_Novo::kDescricaoObrigatoria}})
        if (Q.FieldByName(campo).AsString().empty()) {
            MessageDlg(mensagem, MsgDlgType::Error, mbOK);
            platform::db::Abort();
        }
}

void AbaAnexos::Q_NotaEntradaAnexosAfterPost(Dataset&)
{
    // The row must be in the table before the bytes are stored, since the UPDATE below finds it by
    // its id.
    Q_NotaEntradaAnexos.ApplyUpdates();
    // A reference, so that clearing it below empties the dialog's own field. Otherwise the next
    // post, even one that changes just the description, would store this file again.
    std::string& arquivo = F_Nota_Entrada_Detalhe_Anexos_Novo->arquivoAnexado;
    // An empty path means no new file was chosen; the bytes already stored stay as they are.
    if (!arquivo.empty()) {
        Query conteudo(nullptr, "Q_ConteudoAnexo", "Data_Base");
        conteudo.SQL().AddStrings({"UPDATE TALVO_MAT.NOTA_ENTRADA_ANEXOS SET ARQUIVO = :ARQUIVO",
                                   " WHERE ID_NOTA_ENTRADA_ANEXOS = :ID"});
        conteudo.ParamByName("ARQUIVO").SetAsBlob(U_Nota_Entrada_Detalhe_Anexos_Novo::LeArquivo(arquivo));
        conteudo.ParamByName("ID").SetValue(Q_NotaEntradaAnexos.FieldByName("ID_NOTA_ENTRADA_ANEXOS").AsVariant());
        conteudo.ExecSQL();
        arquivo.clear();
    }
    // The cache is cleared last, so an error while storing the bytes leaves the change still
    // pending in it.
    Q_NotaEntradaAnexos.CommitUpdates();
}

// A header in Browse has nothing to save. Otherwise it is saved and put back into edit, so an
// invoice still being inserted has its row before an attachment refers to it.
void AbaAnexos::GravaCabecalho()
{
    if (Cabecalho_.MainTable->State() == DatasetState::Browse)
        return;
    Cabecalho_.Grava();
    Cabecalho_.MainTable->Edit();
}

void AbaAnexos::B_AdicionaAnexosClick(Component*)
{
    if (!B_AdicionaAnexos->Enabled)
        return;
    GravaCabecalho();
    // The list is reopened before the dialog because the header's save may have just stored the
    // invoice. The change and delete clicks do not do this: they work on the current row, and
    // reopening could move off it.
    AbreAnexos();
    F_Nota_Entrada_Detalhe_Anexos_Novo->NovoRegistro(Q_NotaEntradaAnexos);
    AbreAnexos();
}

void AbaAnexos::B_ModificaAnexosClick(Component*)
{
    if (!B_ModificaAnexos->Enabled || Q_NotaEntradaAnexos.IsEmpty())
        return;
    GravaCabecalho();
    F_Nota_Entrada_Detalhe_Anexos_Novo->AlteraRegistro(Q_NotaEntradaAnexos);
    AbreAnexos();
}

void AbaAnexos::B_ExcluiAnexosClick(Component*)
{
    if (!B_ExcluiAnexos->Enabled || Q_NotaEntradaAnexos.IsEmpty())
        return;
    GravaCabecalho();
    int resposta = 0;
    F_Nota_Entrada_Detalhe_Anexos_Novo->ExcluiRegistro(Q_NotaEntradaAnexos, true, resposta);
    // The list is read again whatever the user answered.
    AbreAnexos();
}

void AbaAnexos::cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(Component*)
{
    if (Q_NotaEntradaAnexos.IsEmpty())
        return;
    // TIPO picks the table, and ID_ANEXO holds that table's own key in both cases. An invoice
    // attachment and a payable attachment may share the same number, so the id alone is not
    // enough.
    const bool propria = Q_NotaEntradaAnexos.FieldByName("TIPO").AsString() == "N";
    Query arquivo(nullptr, "Q_ArquivoAnexo", "Data_Base");
    arquivo.SQL().Add(propria ? "SELECT NOME_ARQUIVO, ARQUIVO FROM TALVO_MAT.NOTA_ENTRADA_ANEXOS WHERE ID_NOTA_ENTRADA_ANEXOS = :ID"
                              : "SELECT NOME_ARQUIVO, ARQUIVO FROM TALVO_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :ID");
    arquivo.ParamByName("ID").SetValue(Q_NotaEntradaAnexos.FieldByName("ID_ANEXO").AsVariant());
    arquivo.Open();
    // The row may have been deleted since the list was read; then nothing opens.
    if (arquivo.IsEmpty())
        return;
    const std::filesystem::path copia = CopiaTemporaria(arquivo.FieldByName("NOME_ARQUIVO").AsString());
    {
        // The inner block ends the stream's life, so the copy is flushed and closed before the
        // desktop opens it. Binary mode keeps the bytes unchanged.
        std::ofstream saida(copia, std::ios::binary | std::ios::trunc);
        const std::string bytes = arquivo.FieldByName("ARQUIVO").AsString();
        saida.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!saida)
            throw std::runtime_error("Não foi possível gravar o arquivo " + copia.string() + "!");
    }
    U_TALVO::AbreArquivo(copia.string());
}

}
