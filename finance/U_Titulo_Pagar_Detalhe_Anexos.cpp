// The record form's attachments: the tab with its buttons, the checks before post, the file's bytes
// stored with the row, the opening of a stored file; the attachment dialog.
#include "finance/U_Titulo_Pagar_Detalhe_Anexos.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Arquivos.h"
#include "finance/U_Titulo_Pagar.h"
#include "finance/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/Errors.h"
#include "platform/os/Files.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menus.h"

#include <cstdlib>
#include <stdexcept>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;
using U_Titulo_Pagar_Detalhe::Posiciona;
using U_Titulo_Pagar_Detalhe::Refusa;

platform::ui::ComponentRef<TF_Titulo_Pagar_Detalhe_Anexos> F_Titulo_Pagar_Detalhe_Anexos;

namespace U_Titulo_Pagar_Detalhe_Anexos {

// Cuts at the last slash of either kind, so Windows and Unix paths both work: in
// "C:\docs\nota.pdf" the last separator is at index 7 and substr(8) gives "nota.pdf". Without a
// separator the name is returned whole.
std::string NomeSemPasta(const std::string& NomeArquivo)
{
    const std::size_t barra = NomeArquivo.find_last_of("/\\");
    const std::string nome = barra == std::string::npos ? NomeArquivo : NomeArquivo.substr(barra + 1);
    // A path ending in a separator leaves an empty name, and "." or ".." would point at a folder,
    // so none of them can serve as a file name.
    if (nome.empty() || nome == "." || nome == "..")
        throw std::runtime_error("Nome de arquivo de anexo inválido: \"" + NomeArquivo + "\"");
    return nome;
}

// Writes the bytes under their own file name in a fresh folder, so two attachments with the same
// name don't overwrite each other. The name goes through NomeSemPasta again because it comes from
// the stored row, and folders inside it must not steer where the file lands. The copy is left on
// disk for whoever opens it.
std::string CopiaTemporaria(const std::string& NomeArquivo, const std::string& Bytes)
{
    const std::string nome = NomeSemPasta(NomeArquivo);
    std::string pasta = U_TALVO::PastaTemporaria() + "anexo-XXXXXX";
    // mkdtemp replaces the six X characters inside pasta itself, so from here on the string holds
    // the real folder name.
    if (!mkdtemp(pasta.data()))
        throw std::runtime_error("Não foi possível criar a pasta temporária \"" + pasta + "\"");
    const std::string caminho = pasta + "/" + nome;
    platform::os::WriteBinaryFile(caminho, Bytes);
    return caminho;
}

// Fetches one stored file by key and opens a temporary copy of it. Tabela and Chave are pasted
// into the SQL, since identifiers can't be bound as parameters, so callers must pass fixed names;
// only the id is bound.
void AbreAnexo(const char* Tabela, const char* Chave, const Variant& Id)
{
    Query anexo(nullptr, "Q_Anexo", "Data_Base");
    anexo.SQL().Add(std::string("SELECT NOME_ARQUIVO, ARQUIVO FROM ") + Tabela + " WHERE " + Chave + " = :ID");
    anexo.ParamByName("ID").SetValue(Id);
    anexo.Open();
    // A row that exists only in the dataset's cache isn't found by this separate query, and
    // nothing opens.
    if (anexo.IsEmpty())
        return;
    U_TALVO::AbreArquivo(
        CopiaTemporaria(anexo.FieldByName("NOME_ARQUIVO").AsString(), anexo.FieldByName("ARQUIVO").AsString()));
}

}

using namespace U_Titulo_Pagar_Detalhe_Anexos;

// Both edits bind to the record form's own data source, so typing here changes that form's current
// attachment row directly. The record form must therefore outlive this dialog.
TF_Titulo_Pagar_Detalhe_Anexos::TF_Titulo_Pagar_Detalhe_Anexos(Component* AOwner, TF_Titulo_Pagar_Detalhe& ATitulo)
    : TF_DetailGrid5(AOwner, AOwner ? AOwner->FreeName("F_Titulo_Pagar_Detalhe_Anexos") : "F_Titulo_Pagar_Detalhe_Anexos"), Titulo(ATitulo)
{
    Caption = "Título Pagar Detalhe Anexos";
    Width = 520;
    Height = 160;
    auto* ds = &Titulo.DS_TituloPagarAnexos;
    auto campo = [this, ds](const char* nome, const char* legenda, const char* coluna, int t, int w) {
        auto* r = new Label(this, std::string(nome) + "_Label", this);
        r->Caption = legenda;
        Posiciona(r, 8, t + 3, 70, 13);
        auto* e = new DBEdit(this, nome, this);
        e->SetDataSource(ds);
        e->SetDataField(coluna);
        Posiciona(e, 80, t, w, 21);
        return e;
    };
    DBEdit1 = campo("DBEdit1", "Arquivo", "NOME_ARQUIVO", 40, 380);
    b_arquivo = new SpeedButton(this, "b_arquivo", this);
    b_arquivo->Caption = "...";
    // The file edit ends at 80 + 380 = 460 and the button runs from 462 to 485, which is also
    // where the description edit ends (80 + 405).
    Posiciona(b_arquivo, 462, 39, 23, 22);
    b_arquivo->OnClick = [this](Component* s) { b_arquivoClick(s); };
    // F3 goes through the button's Click after testing Enabled, so key and mouse follow the same
    // path.
    DBEdit1->OnKeyDown = [this](Component*, int& Key, ShiftState) {
        if (Key == VK_F3 && b_arquivo->Enabled)
            b_arquivo->Click();
    };
    DBEdit2 = campo("DBEdit2", "Descrição", "DESCRICAO", 68, 405);
    OpenDialog1 = new OpenDialog(this, "OpenDialog1");
    OpenDialog1->Filter = "*.*";
    FirstTabField = DBEdit1;
}

// Children are destroyed in the destructor body, while the members that their handlers reach
// through this still exist.
TF_Titulo_Pagar_Detalhe_Anexos::~TF_Titulo_Pagar_Detalhe_Anexos() { DestroyComponents(); }

void TF_Titulo_Pagar_Detalhe_Anexos::FormShow(Component* Sender)
{
    // Forgets a path picked in an earlier showing; otherwise the next row posted would take that
    // file's bytes.
    arquivoAnexado.clear();
    FirstTabField = DBEdit1;
    TF_DetailGrid5::FormShow(Sender);
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_NovoClick(Component* Sender)
{
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    TF_DetailGrid5::B_NovoClick(Sender);
}

void TF_Titulo_Pagar_Detalhe_Anexos::b_arquivoClick(Component*)
{
    if (!OpenDialog1->Execute())
        return;
    // The full path is kept only in this field, for the read before post; the row receives just
    // the bare file name.
    arquivoAnexado = OpenDialog1->FileName;
    if (DBEdit2->CanFocus())
        DBEdit2->SetFocus();
    Query& linha = Titulo.Q_TituloPagarAnexos;
    // A row already being inserted or edited keeps its state; only one in browse has to be
    // switched to edit before the field can be set.
    if (linha.State() == DatasetState::Browse)
        linha.Edit();
    linha.FieldByName("NOME_ARQUIVO").SetAsString(NomeSemPasta(arquivoAnexado));
}

// Builds the tab and wires the attachment dataset without opening it; ReabreAnexos supplies the
// title key and opens it. It must run before the other attachment methods, which use the buttons
// created here.
void TF_Titulo_Pagar_Detalhe::CriaAnexos()
{
    tabAnexos = new TabSheet(this, "tabAnexos", PageControl1);
    tabAnexos->Caption = "Anexos";
    tabAnexos->OnShow = [this](Component* s) { tabAnexosShow(s); };
    cxGridAnexos = new CxGrid(this, "cxGridAnexos", tabAnexos);
    Posiciona(cxGridAnexos, 4, 4, 860, 290);
    cxGridAnexosDBTV = cxGridAnexos->CreateView("cxGridAnexosDBTV");
    auto& v = *cxGridAnexosDBTV;
    v.SetDataSource(&DS_TituloPagarAnexos);
    CxGridDBColumn* arquivo = v.CreateColumn("cxGridAnexosDBTVNOME_ARQUIVO", "NOME_ARQUIVO", "Arquivo", 300);
    arquivo->Properties.Kind = EditKind::ButtonEdit;
    // The name can't be typed over in the grid; the cell's button opens the stored file.
    arquivo->Properties.ReadOnly = true;
    arquivo->Properties.OnButtonClick = [this](CellEditor&, int) { cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(); };
    v.CreateColumn("cxGridAnexosDBTVDESCRICAO", "DESCRICAO", "Descrição", 500)->Editing = false;
    v.OnDblClick = [this](Component* s) { cxGridAnexosDBTVDblClick(s); };
    auto botao = [this](const char* nome, const char* legenda, int l, void (TF_Titulo_Pagar_Detalhe::*clique)(Component*)) {
        auto* b = new SpeedButton(this, nome, tabAnexos);
        b->Caption = legenda;
        Posiciona(b, l, 300, 90, 24);
        b->OnClick = [this, clique](Component* s) { (this->*clique)(s); };
        return b;
    };
    B_AdicionaAnexos = botao("B_AdicionaAnexos", "&Adiciona", 4, &TF_Titulo_Pagar_Detalhe::B_AdicionaAnexosClick);
    B_ModificaAnexos = botao("B_ModificaAnexos", "&Modifica", 98, &TF_Titulo_Pagar_Detalhe::B_ModificaAnexosClick);
    B_ExcluiAnexos = botao("B_ExcluiAnexos", "E&xclui   ", 192, &TF_Titulo_Pagar_Detalhe::B_ExcluiAnexosClick);
    auto* menu = new PopupMenu(this, "PopupMenu_Anexos");
    // Menu items click the matching button instead of repeating its logic.
    for (auto [nome, legenda, atalho, b] : {std::tuple{"Adiciona3", "&Adiciona", "Ins", B_AdicionaAnexos},
                                           std::tuple{"Modifica3", "&Modifica", "Alt+Enter", B_ModificaAnexos},
                                           std::tuple{"Exclui3", "&Exclui", "Ctrl+Del", B_ExcluiAnexos}})
        C_DetailGrid2::CriaItemMenu(*this, *menu, nome, legenda, atalho)->OnClick = [b](Component*) { b->Click(); };
    cxGridAnexos->Popup = menu;

    // ARQUIVO is left out so that listing doesn't load every file. AbreAnexo reads that column and
    // the after-post step writes it, each by ID.
    Q_TituloPagarAnexos.SQL().AddStrings(
        {"SELECT ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO",
         "  FROM TALVO_FIN.TITULO_PAGAR_ANEXOS WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR",
         " ORDER BY ID_TITULO_PAGAR_ANEXOS"});
    // Posted changes wait in memory until applied, and are then written with the three statements
    // below.
    Q_TituloPagarAnexos.SetCachedUpdates(true);
    auto& upd = Upd_TituloPagarAnexos;
    upd.InsertSQL.AddStrings(
        {"INSERT INTO TALVO_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO,",
         "  NOME_ARQUIVO) VALUES (:ID_TITULO_PAGAR_ANEXOS, :SEQUENCIAL_TITULO_PAGAR, :DESCRICAO, :NOME_ARQUIVO)"});
    upd.ModifySQL.AddStrings(
        {"UPDATE TALVO_FIN.TITULO_PAGAR_ANEXOS SET SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR,",
         "  DESCRICAO = :DESCRICAO, NOME_ARQUIVO = :NOME_ARQUIVO",
         " WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS"});
    upd.DeleteSQL.Add(
        "DELETE FROM TALVO_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS");
    Q_TituloPagarAnexos.UpdateObject = &upd;
    Q_TituloPagarAnexos.AfterOpen = [this](Dataset& d) { Q_TituloPagarAnexosAfterOpen(d); };
    Q_TituloPagarAnexos.AfterInsert = [this](Dataset& d) { Q_TituloPagarAnexosAfterInsert(d); };
    Q_TituloPagarAnexos.BeforePost = [this](Dataset& d) { Q_TituloPagarAnexosBeforePost(d); };
}

void TF_Titulo_Pagar_Detalhe::ReabreAnexos()
{
    Q_TituloPagarAnexos.Close();
    Q_TituloPagarAnexos.ParamByName("SEQUENCIAL_TITULO_PAGAR")
        .SetValue(Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    Q_TituloPagarAnexos.Open();
}

// Active is tested first, so an unopened dataset counts as having no rows.
void TF_Titulo_Pagar_Detalhe::HabilitaAnexos()
{
    const bool linhas = Q_TituloPagarAnexos.Active() && !Q_TituloPagarAnexos.IsEmpty();
    B_ModificaAnexos->Enabled = linhas;
    B_ExcluiAnexos->Enabled = linhas;
}

void TF_Titulo_Pagar_Detalhe::tabAnexosShow(Component*)
{
    B_AdicionaAnexos->Enabled = true;
    HabilitaAnexos();
}

void TF_Titulo_Pagar_Detalhe::Q_TituloPagarAnexosAfterOpen(Dataset&) { HabilitaAnexos(); }

void TF_Titulo_Pagar_Detalhe::Q_TituloPagarAnexosAfterInsert(Dataset& DataSet)
{
    // The key is taken from the sequence at insert, so the later UPDATE of the bytes can find the
    // row by ID without rereading it.
    DataSet.FieldByName("ID_TITULO_PAGAR_ANEXOS").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_FIN.SQ_TITULO_PAGAR_ANEXOS"));
    DataSet.FieldByName("SEQUENCIAL_TITULO_PAGAR").SetValue(Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
}

// The chosen file is read here, before anything is written: an unreadable one leaves no row.
void TF_Titulo_Pagar_Detalhe::Q_TituloPagarAnexosBeforePost(Dataset& DataSet)
{
    if (DataSet.FieldByName("NOME_ARQUIVO").AsString().empty())
        Refusa("OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique.", MsgDlgType::Error);
    if (DataSet.FieldByName("DESCRICAO").AsString().empty())
        Refusa("OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique.",
               MsgDlgType::Error);
    // Drops bytes left by an earlier post that didn't complete, so they can't end up in this row.
    bytesAnexo_.reset();
    // No new file was picked, as when only the description changes: the stored bytes stay as they
    // are.
    if (F_Anexos->arquivoAnexado.empty())
        return;
    try {
        bytesAnexo_ = platform::os::ReadBinaryFile(F_Anexos->arquivoAnexado);
    } catch (const platform::os::FileError&) {
        throw std::runtime_error("Não foi possível ler o arquivo \"" + F_Anexos->arquivoAnexado + "\".");
    }
}

// After the post, inside the row's own transaction once it is applied: the bytes read before the post.
void TF_Titulo_Pagar_Detalhe::Q_TituloPagarAnexosAfterPost(bool Exclusao)
{
    // bytesAnexo_ being set is what counts, not its size, so an empty file is still written.
    if (Exclusao || !bytesAnexo_)
        return;
    Query arquivo(nullptr, "Q_ArquivoAnexo", "Data_Base");
    // A separate statement is needed because the insert and update SQL of the dataset don't carry
    // ARQUIVO.
    arquivo.SQL().Add("UPDATE TALVO_FIN.TITULO_PAGAR_ANEXOS SET ARQUIVO = :ARQUIVO WHERE ID_TITULO_PAGAR_ANEXOS = :ID");
    arquivo.ParamByName("ARQUIVO").SetAsBlob(*bytesAnexo_);
    arquivo.ParamByName("ID").SetValue(Q_TituloPagarAnexos.FieldByName("ID_TITULO_PAGAR_ANEXOS").AsVariant());
    arquivo.ExecSQL();
    bytesAnexo_.reset();
    // The dialog may go on to another record without being shown again, and that record must not
    // inherit this file.
    F_Anexos->arquivoAnexado.clear();
}

void TF_Titulo_Pagar_Detalhe::B_AdicionaAnexosClick(Component*)
{
    if (!B_AdicionaAnexos->Enabled)
        return;
    if (EditandoOuInserindo()) {
        // The attachment row copies the title's SEQUENCIAL_TITULO_PAGAR, so a new title is saved
        // before its first attachment.
        if (Inserindo())
            SalvaTitulo();
        if (Lista.utiliza_devolucao == 1) {
            Q_TituloPagarAnexos.Insert();
            F_Anexos->ShowModal();
        } else {
            F_Anexos->NovoRegistro(Q_TituloPagarAnexos);
        }
    }
    // Also reached when the title wasn't being edited: the click then opens no dialog and just
    // puts the title in edit, unless v_nota_entrada_fechado_ is set.
    if (!v_nota_entrada_fechado_ && !EditandoOuInserindo())
        Titulo().Edit();
    ReabreAnexos();
}

void TF_Titulo_Pagar_Detalhe::B_ModificaAnexosClick(Component*)
{
    // Enabled is checked here because a double click in the grid calls this handler without going
    // through the button.
    if (!B_ModificaAnexos->Enabled || Q_TituloPagarAnexos.IsEmpty())
        return;
    if (Inserindo())
        SalvaTitulo();
    if (Lista.utiliza_devolucao == 1) {
        Q_TituloPagarAnexos.Edit();
        F_Anexos->ShowModal();
    } else {
        F_Anexos->AlteraRegistro(Q_TituloPagarAnexos);
    }
}

// In return mode the delete stays in the cache: reopening would bring the row back.
void TF_Titulo_Pagar_Detalhe::B_ExcluiAnexosClick(Component*)
{
    if (!B_ExcluiAnexos->Enabled || Q_TituloPagarAnexos.IsEmpty())
        return;
    if (Lista.utiliza_devolucao == 1) {
        Q_TituloPagarAnexos.Delete();
        HabilitaAnexos();
        return;
    }
    int resposta = mrNo;
    F_Anexos->ExcluiRegistro(Q_TituloPagarAnexos, true, resposta);
    // The list is reloaded whatever the answer was; resposta isn't examined.
    ReabreAnexos();
}

void TF_Titulo_Pagar_Detalhe::cxGridAnexosDBTVDblClick(Component* Sender) { B_ModificaAnexosClick(Sender); }

// Opens what the database holds for this ID, so a file picked but not yet written isn't what
// appears.
void TF_Titulo_Pagar_Detalhe::cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick()
{
    if (Q_TituloPagarAnexos.Active() && !Q_TituloPagarAnexos.IsEmpty())
        AbreAnexo("TALVO_FIN.TITULO_PAGAR_ANEXOS", "ID_TITULO_PAGAR_ANEXOS",
                  Q_TituloPagarAnexos.FieldByName("ID_TITULO_PAGAR_ANEXOS").AsVariant());
}
