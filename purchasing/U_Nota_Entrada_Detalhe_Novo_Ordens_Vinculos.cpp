/*
 * Runs the two groups that tie orders to an incoming note: livestock purchase orders and supply
 * orders. Both share the same builders for controls, handlers, enabling and reopening, and both
 * read the current note from the list form's Q_Nota_Entrada. Adding saves the note through the
 * header's Grava, lets the user pick an order in the global search, writes the link and reopens
 * the grid. The groups differ in where the link lives: livestock links are rows of their own,
 * written through cached updates, while a supply link is the note's key stored in the supply row.
 * Abre has to run for a note before its links show.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Ordens.h"

#include "core/C_DetailGrid2.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::text::Variant;

namespace U_Nota_Entrada_Detalhe_Novo {

namespace {

// Filled by position in the constructors below, so two strings swapped there still compile and
// merely give a control the wrong name or caption.
struct Nomes {
    const char* grupo;
    const char* legenda;
    const char* adiciona;
    const char* exclui;
    const char* menuAdiciona;
    const char* menuExclui;
    const char* grade;
};

// Returns the struct by value, but the controls themselves are created with the header form as
// owner, so copying the struct copies only pointers. No click handlers are set here; Liga does
// that once the struct has reached its final place.
GrupoVinculos CriaGrupo(TF_Nota_Entrada_Detalhe_Novo& Dono, Control* Pai, const Nomes& n, int Esquerda,
                        platform::db::DataSource& Fonte, std::vector<Column> Colunas)
{
    GrupoVinculos g;
    g.Grupo = new GroupBox(&Dono, n.grupo, Pai);
    g.Grupo->Caption = n.legenda;
    g.Grupo->Left = Esquerda;
    g.Grupo->Top = 216;
    g.Grupo->Width = 480;
    g.Grupo->Height = 200;
    int esquerda = 8;
    // The hint doubles as the source of the caption, which is the text before its first space:
    // "Adiciona registro " gives "Adiciona". The first button sits at 8 and the second at 8 + 84 =
    // 92, leaving 4 between two buttons 80 wide.
    for (auto [botao, nome, legenda] : {std::tuple{&g.Adiciona, n.adiciona, "Adiciona registro "},
                                        std::tuple{&g.Exclui, n.exclui, "Exclui registro "}}) {
        *botao = new SpeedButton(&Dono, nome, g.Grupo);
        (*botao)->Hint = legenda;
        (*botao)->Caption = std::string(legenda).substr(0, std::string(legenda).find(' '));
        (*botao)->Left = esquerda;
        (*botao)->Top = 16;
        (*botao)->Width = 80;
        (*botao)->Height = 24;
        esquerda += 84;
    }
    g.Grade = new DBGrid(&Dono, n.grade, g.Grupo);
    g.Grade->Left = 8;
    g.Grade->Top = 48;
    g.Grade->Width = 464;
    g.Grade->Height = 144;
    g.Grade->ReadOnly = true;
    g.Grade->SetDataSource(&Fonte);
    g.Grade->Columns = std::move(Colunas);
    // The popup takes its name from the grid's, so grdOrdCompAnimais yields grdOrdCompAnimaisPopup
    // and the two groups don't clash under their common owner.
    g.Popup = new PopupMenu(&Dono, (std::string(n.grade) + "Popup").c_str());
    g.MenuAdiciona = C_DetailGrid2::CriaItemMenu(Dono, *g.Popup, n.menuAdiciona, "Adiciona", "Ins");
    g.MenuExclui = C_DetailGrid2::CriaItemMenu(Dono, *g.Popup, n.menuExclui, "Exclui", "Ctrl+Del");
    g.Grade->Popup = g.Popup;
    return g;
}

// The menu handlers capture g by reference and hand the matching button on as sender. g therefore
// has to outlive them and stay where it is, which is why the constructors pass the member
// Controles after assigning it and not the local struct of CriaGrupo.
void Liga(GrupoVinculos& g, const std::function<void(Component*)>& Adiciona, const std::function<void(Component*)>& Exclui)
{
    g.Adiciona->OnClick = Adiciona;
    g.MenuAdiciona->OnClick = [&g, Adiciona](Component*) { Adiciona(g.Adiciona); };
    g.Exclui->OnClick = Exclui;
    g.MenuExclui->OnClick = [&g, Exclui](Component*) { Exclui(g.Exclui); };
}

// Menu items are switched together with the buttons. The click handlers also test the button's
// Enabled, so the button's state decides even when the call arrives by another route.
void Habilita(GrupoVinculos& g, bool Editavel)
{
    for (Control* c : {static_cast<Control*>(g.Adiciona), static_cast<Control*>(g.Exclui)})
        c->Enabled = Editavel;
    g.MenuAdiciona->Enabled = Editavel;
    g.MenuExclui->Enabled = Editavel;
}

// The query is closed before the parameter changes so that Open runs it again for the given note;
// it also serves as a refresh when the note is the same.
void Reabre(platform::db::Query& q, const Variant& Nota)
{
    q.Close();
    q.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Nota);
    q.Open();
}

void Foca(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, DBGrid* Grade)
{
    if (Cabecalho.Visible && Grade->CanFocus())
        Grade->SetFocus();
}

// A key as a number literal of the search's text: digits only.
std::string Literal(const Variant& Chave) { return platform::text::FormatFloat("0", Chave.IsNull() ? 0 : Chave.AsFloat()); }

// The word search over the statement, its first column returned.
Variant Escolhe(const std::string& SQL) { return F_PesquisaGlobal5->Open(SQL, 1, 1, 1, pgWordSearch, ""); }

}

OrdensGado::OrdensGado(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista, Control* Pai)
    : Component(&Cabecalho, "OrdensGado"), Cabecalho_(Cabecalho), Lista_(Lista)
{
    Controles = CriaGrupo(Cabecalho, Pai,
                          {"gbOrdemCompraAnimais", "Ordem Compra Animais", "btnAdicionaOc", "btnExcluiOc", "MenuItem21",
                           "MenuItem23", "grdOrdCompAnimais"},
                          8, dsOrdCompAnimais,
                          {{"ID_ORDEM_COMPRA_GADO", "Número", 70},
                           {"PECUARISTA", "Pecuarista", 160},
                           {"PROPRIEDADE", "Propriedade", 130},
                           {"VALOR_TOTAL", "Valor", 80}});
    Liga(Controles, [this](Component* s) { btnAdicionaOcClick(s); }, [this](Component* s) { btnExcluiOcClick(s); });
    qryOrdCompAnimais.SQL().AddStrings(
        {"SELECT L.ID_NOTA_ENTRADA_ORD_COMP_GADO, L.SEQUENCIAL_NOTA_ENTRADA, L.ID_ORDEM_COMPRA_GADO,",
         "       E.NOME PECUARISTA, PR.DESCRICAO PROPRIEDADE, O.VALOR_TOTAL",
         "  FROM TALVO_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO L",
         "  LEFT JOIN TALVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO",
         "  LEFT JOIN TALVO_PEC.PECUARISTA P ON P.ID_ENTIDADE = O.ID_ENTIDADE",
         "  LEFT JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE",
         "  LEFT JOIN TALVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL",
         " WHERE L.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         " ORDER BY L.ID_NOTA_ENTRADA_ORD_COMP_GADO"});
    // Inserts and deletes wait in the cache until Aplica sends them through updOrdCompAnimais. The
    // query joins several tables, so the statements are spelled out below and touch the link table
    // alone; producer, property and value are there for display.
    qryOrdCompAnimais.SetCachedUpdates(true);
    updOrdCompAnimais.InsertSQL.AddStrings(
        {"INSERT INTO TALVO_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO",
         "  (ID_NOTA_ENTRADA_ORD_COMP_GADO, SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA_GADO)",
         "VALUES (:ID_NOTA_ENTRADA_ORD_COMP_GADO, :SEQUENCIAL_NOTA_ENTRADA, :ID_ORDEM_COMPRA_GADO)"});
    // The OLD_ prefix binds the key as it was when the row was read. There is no update statement,
    // because a link is only added or removed here, not edited.
    updOrdCompAnimais.DeleteSQL.AddStrings({"DELETE FROM TALVO_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO",
                                            " WHERE ID_NOTA_ENTRADA_ORD_COMP_GADO = :OLD_ID_NOTA_ENTRADA_ORD_COMP_GADO"});
    qryOrdCompAnimais.UpdateObject = &updOrdCompAnimais;
    qryOrdCompAnimais.AfterInsert = [this](Dataset& d) { qryOrdCompAnimaisAfterInsert(d); };
    qryOrdCompAnimais.AfterOpen = [this](Dataset& d) { qryOrdCompAnimaisAfterOpen(d); };
}

OrdensGado::~OrdensGado() { DestroyComponents(); }

void OrdensGado::Abre(bool Editavel)
{
    Reabre(qryOrdCompAnimais, Lista_.Q_Nota_Entrada.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    Habilita(Controles, Editavel);
}

// Fires on Insert and completes the row's two keys, its own from the sequence and the note's from
// the list, so the add handler has only the order number left to set before Post.
void OrdensGado::qryOrdCompAnimaisAfterInsert(Dataset& DataSet)
{
    DataSet.FieldByName("ID_NOTA_ENTRADA_ORD_COMP_GADO")
        .SetAsFloat(U_TALVO::ProximaSequencia("TALVO_MAT.SQ_NOTA_ENTRADA_ORD_COMP_GADO"));
    DataSet.FieldByName("SEQUENCIAL_NOTA_ENTRADA")
        .SetValue(Lista_.Q_Nota_Entrada.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
}

void OrdensGado::qryOrdCompAnimaisAfterOpen(Dataset& DataSet)
{
    DataSet.FieldByName("VALOR_TOTAL").DisplayFormat = "###,###,##0.00";
}

// The cache is marked as written only after the database commit. Should ApplyUpdates throw,
// neither Commit nor CommitUpdates is reached, and the exception goes on to the caller.
void OrdensGado::Aplica()
{
    platform::db::Transaction transacao(qryOrdCompAnimais.GetDatabase());
    qryOrdCompAnimais.ApplyUpdates();
    transacao.Commit();
    qryOrdCompAnimais.CommitUpdates();
}

// The header is saved first without demanding the livestock order it is about to get.
void OrdensGado::btnAdicionaOcClick(Component*)
{
    if (!Controles.Adiciona->Enabled)
        return;
    // A note that is merely being browsed is put in edit before saving; one already being inserted
    // or edited keeps its state.
    auto& nota = Lista_.Q_Nota_Entrada;
    if (nota.State() == DatasetState::Browse)
        nota.Edit();
    // The flag belongs to the header and outlives this call, so it is put back on both paths. Left
    // false after a failed save, it would keep later saves from checking for the order.
    Cabecalho_.valida_ordem_compra_animais = false;
    try {
        Cabecalho_.Grava();
    } catch (...) {
        Cabecalho_.valida_ordem_compra_animais = true;
        throw;
    }
    Cabecalho_.valida_ordem_compra_animais = true;
    // The save is followed by Edit again, so the user can go on changing the note after the search
    // closes.
    nota.Edit();
    Foca(Cabecalho_, Controles.Grade);
    const Variant sequencial = nota.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant();
    // The first column must stay the order's key, since Escolhe returns that one. An order with no
    // value or a zero value is not offered, nor is one already linked to this note; a link to a
    // different note does not exclude it. Newest issue dates come first.
    const Variant escolhida = Escolhe(
        "SELECT O.ID_ORDEM_COMPRA_GADO \"Número\", TO_CHAR(O.VALOR_TOTAL, 'FM999G999G999D90') \"Valor\","
        "       P.ID_PECUARISTA \"Código\", E.NOME \"Pecuarista\", PR.DESCRICAO \"Propriedade\""
        "  FROM TALVO_PEC.ORDEM_COMPRA_GADO O"
        "  LEFT JOIN TALVO_PEC.PECUARISTA P ON P.ID_ENTIDADE = O.ID_ENTIDADE"
        "  LEFT JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE"
        "  LEFT JOIN TALVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL"
        " WHERE NVL(O.VALOR_TOTAL, 0) > 0"
        "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO L"
        "                    WHERE L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO"
        "                      AND L.SEQUENCIAL_NOTA_ENTRADA = " + Literal(sequencial) + ")"
        " ORDER BY O.DATA_EMISSAO DESC, O.ID_ORDEM_COMPRA_GADO DESC");
    // Null means nothing was picked, and then no link is written.
    if (!escolhida.IsNull()) {
        qryOrdCompAnimais.Insert();
        qryOrdCompAnimais.FieldByName("ID_ORDEM_COMPRA_GADO").SetValue(escolhida);
        qryOrdCompAnimais.Post();
        Aplica();
    }
    // Reopening fetches the producer, property and value of the new link, which the inserted row
    // does not carry.
    Reabre(qryOrdCompAnimais, sequencial);
}

void OrdensGado::btnExcluiOcClick(Component*)
{
    // The tests run left to right, so the user is asked only when deletion is allowed and there is
    // a row to delete. What goes is the link row; the purchase order stays.
    if (!Controles.Exclui->Enabled || qryOrdCompAnimais.IsEmpty() ||
        MessageDlg("Deseja excluir registro?", MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    qryOrdCompAnimais.Delete();
    Aplica();
}

OrdensAbastecimento::OrdensAbastecimento(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista,
                                         Control* Pai)
    : Component(&Cabecalho, "OrdensAbastecimento"), Cabecalho_(Cabecalho), Lista_(Lista)
{
    // Left is 496 because the livestock group starts at 8 and is 480 wide, which leaves a gap of 8
    // between them.
    Controles = CriaGrupo(Cabecalho, Pai,
                          {"gbOrdemAbastecimento", "Ordem Abastecimento", "btnAdicionaOrdemAbastecimento",
                           "btnExcluiOrdemAbastecimento", "MenuItem13", "MenuItem15", "grdOrdemAbastecimento"},
                          496, DS_OrdemAbastecimento,
                          {{"CODIGO_ORDEM_ABASTECIMENTO", "Abastecimento", 100},
                           {"ID_CTE_VIAGEM", "Viagem", 100},
                           {"DATA_EMISSAO", "Data Emissão", 100}});
    Liga(Controles, [this](Component* s) { btnAdicionaOrdemAbastecimentoClick(s); },
         [this](Component* s) { btnExcluiOrdemAbastecimentoClick(s); });
    // Replaces the menu handler that Liga has just set, so it has to come after that call.
    // MenuItem15Click ends in the same delete method with the same button as sender.
    Controles.MenuExclui->OnClick = [this](Component* s) { MenuItem15Click(s); };
    Q_OrdemAbastecimento.SQL().AddStrings(
        {"SELECT A.ID_CTE_VIAGEM_ABASTECIMENTO, A.CODIGO_ORDEM_ABASTECIMENTO, A.ID_CTE_VIAGEM, V.DATA_EMISSAO",
         "  FROM TALVO_FIS.CTE_VIAGEM_ABASTECIMENTO A",
         "  LEFT JOIN TALVO_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = A.ID_CTE_VIAGEM",
         " WHERE A.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         " ORDER BY A.CODIGO_ORDEM_ABASTECIMENTO"});
    Q_OrdemAbastecimento.AfterOpen = [this](Dataset& d) { Q_OrdemAbastecimentoAfterOpen(d); };
}

OrdensAbastecimento::~OrdensAbastecimento() { DestroyComponents(); }

void OrdensAbastecimento::Abre(bool Editavel)
{
    Reabre(Q_OrdemAbastecimento, Lista_.Q_Nota_Entrada.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    Habilita(Controles, Editavel);
}

void OrdensAbastecimento::MenuItem15Click(Component*) { btnExcluiOrdemAbastecimentoClick(Controles.Exclui); }

void OrdensAbastecimento::Q_OrdemAbastecimentoAfterOpen(Dataset& DataSet)
{
    // Pads the code to five digits for display: 42 shows as 00042, while a longer code is shown
    // whole.
    DataSet.FieldByName("CODIGO_ORDEM_ABASTECIMENTO").DisplayFormat = "#00000";
}

// The supply row itself carries the link, written at once.
void OrdensAbastecimento::Vincula(const Variant& Nota, const std::string& Condicao, const Variant& Chave)
{
    // A null Nota clears the column and so releases the supply. Condicao becomes part of the
    // statement's text, as a column name cannot be bound, and must therefore be a fixed name from
    // the code, as in both callers; the values go in as parameters. If ExecSQL throws, Commit is
    // not reached.
    platform::db::Query q(nullptr, "", "Data_Base");
    q.SQL().Add("UPDATE TALVO_FIS.CTE_VIAGEM_ABASTECIMENTO SET SEQUENCIAL_NOTA_ENTRADA = :NOTA");
    q.SQL().Add(" WHERE " + Condicao + " = :CHAVE");
    q.ParamByName("NOTA").SetValue(Nota);
    q.ParamByName("CHAVE").SetValue(Chave);
    platform::db::Transaction transacao(q.GetDatabase());
    q.ExecSQL();
    transacao.Commit();
}

void OrdensAbastecimento::btnAdicionaOrdemAbastecimentoClick(Component*)
{
    if (!Controles.Adiciona->Enabled)
        return;
    Foca(Cabecalho_, Controles.Grade);
    auto& nota = Lista_.Q_Nota_Entrada;
    if (nota.State() == DatasetState::Browse)
        nota.Edit();
    // The livestock check stays on for this save, unlike in the livestock group, so Grava runs
    // with the header's rules as they stand.
    Cabecalho_.Grava();
    nota.Edit();
    const Variant sequencial = nota.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant();
    // Offers supplies that are not cancelled, belong to no note yet and come from the note's
    // supplier. Without a supplier Literal yields 0, and the search then looks for supplier 0. The
    // code in the first column is what Vincula matches on.
    const Variant escolhida =
        Escolhe("SELECT A.CODIGO_ORDEM_ABASTECIMENTO \"Abastecimento\", A.ID_CTE_VIAGEM \"Viagem\","
                "       V.DATA_EMISSAO \"Data Emissão\""
                "  FROM TALVO_FIS.CTE_VIAGEM_ABASTECIMENTO A"
                "  LEFT JOIN TALVO_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = A.ID_CTE_VIAGEM"
                " WHERE A.DATA_CANCELAMENTO IS NULL AND A.SEQUENCIAL_NOTA_ENTRADA IS NULL"
                "   AND A.CODIGO_FORNECEDOR = " + Literal(nota.FieldByName("CODIGO_FORNECEDOR").AsVariant()));
    if (!escolhida.IsNull())
        Vincula(sequencial, "CODIGO_ORDEM_ABASTECIMENTO", escolhida);
    Reabre(Q_OrdemAbastecimento, sequencial);
}

void OrdensAbastecimento::btnExcluiOrdemAbastecimentoClick(Component*)
{
    if (!Controles.Exclui->Enabled || Q_OrdemAbastecimento.IsEmpty() ||
        MessageDlg("Deseja remover a Ordem de Abastecimento selecionada?", MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    const Variant sequencial = Lista_.Q_Nota_Entrada.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant();
    // Unlinking goes by the supply row's own key, taken from the grid's current row. The grid is
    // reopened on failure too, so it shows what the database holds before the error travels on.
    try {
        Vincula(Variant::Null(), "ID_CTE_VIAGEM_ABASTECIMENTO",
                Q_OrdemAbastecimento.FieldByName("ID_CTE_VIAGEM_ABASTECIMENTO").AsVariant());
    } catch (...) {
        Reabre(Q_OrdemAbastecimento, sequencial);
        throw;
    }
    Reabre(Q_OrdemAbastecimento, sequencial);
}

}
