/*
 * Ties an incoming invoice to the commission or freight closing it settles, through two panels on
 * the header form. AoMostrarCabecalho must run first: it reads the category's flags, and while
 * they are 0 the clicks, exits and LimpaFechamentos do nothing. A search button lists the
 * supplier's open closings and puts the chosen key into the invoice dataset. It then calls the
 * matching exit handler, which also checks keys typed by hand. That handler queries the key again,
 * compares suppliers and lets Recusa clear a key that fails. The invoice dataset of the list form
 * is the shared state.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos_Fechamentos.h"

#include "core/C_PesquisaGlobal.h"
#include "core/U_TALVO.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

#include <memory>
#include <vector>

using namespace platform::ui;
using platform::db::DatasetState;
using platform::text::Variant;

namespace U_Nota_Entrada_Detalhe_Novo {

namespace {

// The closings not named by another invoice; Search adds the supplier and the start day, otherwise the
// key and the start moment.
const std::vector<std::string> kAgente = {
    "  FROM TALVO_FIN.CONTA_CORRENTE_AGENTE C",
    " INNER JOIN TALVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = C.CODIGO_REPRESENTANTE",
    "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = R.ID_ENTIDADE",
    " WHERE C.ID_HISTORICO_CALCULO_COMISSAO IS NOT NULL",
    "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA N",
    "                    WHERE N.ID_CONTA_CORRENTE_AGENTE = C.ID_CONTA_CORRENTE_AGENTE",
    "                      AND N.SEQUENCIAL_NOTA_ENTRADA <> :NOTA)"};
// A closing qualifies here when its TIPO matches, its commission kind does not generate a title
// (Null counts as 0), and no payable title is linked yet. It also needs a commission history or
// origin 'E'. The invoice being edited is left out of the NOT EXISTS test by :NOTA, so a closing
// it already holds still passes when checked again.
const std::vector<std::string> kEntidade = {
    "  FROM TALVO_VEN.CONTA_CORRENTE_ENTIDADE C",
    " INNER JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE",
    " INNER JOIN TALVO_FIN.ESPECIE_COMISSAO EC ON EC.SEQUENCIAL_ESPECIE_COMISSAO = C.SEQUENCIAL_ESPECIE_COMISSAO",
    "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = C.ID_ENTIDADE",
    " WHERE C.TIPO = :TIPO AND NVL(EC.GERAR_TITULO, 0) = 0 AND C.SEQUENCIAL_TITULO_PAGAR IS NULL",
    "   AND (C.ID_HISTORICO_COMISSAO_ENTIDADE IS NOT NULL OR C.ORIGEM = 'E')",
    "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA N",
    "                    WHERE N.ID_CONTA_CORRENTE_ENTIDADE = C.ID_CONTA_CORRENTE_ENTIDADE",
    "                      AND N.SEQUENCIAL_NOTA_ENTRADA <> :NOTA)"};

// Builds one statement from three parts. Inicio is taken by value and extended, so the shared
// constants kAgente and kEntidade are copied from and stay unchanged between calls. Base ends
// inside a WHERE clause, which is why each part passed as Fim must start with AND.
std::vector<std::string> Junta(std::vector<std::string> Inicio, const std::vector<std::string>& Base,
                               const std::vector<std::string>& Fim)
{
    Inicio.insert(Inicio.end(), Base.begin(), Base.end());
    Inicio.insert(Inicio.end(), Fim.begin(), Fim.end());
    return Inicio;
}

// Creates a hidden panel with label, edit and search button, and hands the last two back through
// the reference parameters Edit and Botao. The Dono form owns the controls, while Pai only places
// the panel. The label is named "lbl" plus NomeEdit, and the constructor relies on that name to
// find it again.
Panel* Painel(Form& Dono, Control* Pai, const char* Nome, const char* Legenda, DBEdit*& Edit, const char* NomeEdit,
              SpeedButton*& Botao, const char* NomeBotao, const char* CampoNota, platform::db::DataSource& Fonte, int Topo)
{
    auto* painel = new Panel(&Dono, Nome, Pai);
    painel->Left = 8;
    painel->Top = Topo;
    painel->Width = 464;
    painel->Height = 44;
    painel->Visible = false;
    auto* rotulo = new Label(&Dono, std::string("lbl") + NomeEdit, painel);
    rotulo->Caption = Legenda;
    rotulo->Left = 4;
    rotulo->Top = 2;
    Edit = new DBEdit(&Dono, NomeEdit, painel);
    Edit->Left = 4;
    Edit->Top = 18;
    Edit->Width = 90;
    Edit->SetDataSource(&Fonte);
    Edit->SetDataField(CampoNota);
    Botao = new SpeedButton(&Dono, NomeBotao, painel);
    Botao->Caption = "...";
    Botao->Hint = "Pesquisar [F3]";
    Botao->Left = 96;
    Botao->Top = 18;
    Botao->Width = 23;
    Botao->Height = 21;
    // The button pointer is copied into the handler, so F3 keeps working after this function and
    // its parameters are gone. F3 goes through Click, which gives key and mouse the same path.
    Edit->OnKeyDown = [b = Botao](Component*, int& Key, ShiftState) {
        if (Key == VK_F3)
            b->Click();
    };
    return painel;
}

// Category flags may be Null in the database, and Null is read as 0, meaning the check is off.
int Flag(const Variant& Valor) { return Valor.IsNull() ? 0 : Valor.AsInteger(); }

}

// Picks the wording by Tipo: "CG" gives the purchase commission text, and any other value, such as
// "FG", gives the freight text. The \r characters break the message into the hints a user can
// check one by one.
std::string FechamentoEntidadeNaoLocalizado(const std::string& Tipo)
{
    const bool comissao = Tipo == "CG";
    return std::string("Código de Fechamento não Localizado!\rVerifique se ") +
           (comissao ? "a Comissão Compra foi fechada ou " : "o Frete Compra foi fechado ou ") +
           "\rSe este fechamento já foi relacionado a um outra Nota Entrada ou " +
           "\rSe está setado a Data de Início do Processo de Fechamento de " +
           (comissao ? "Comissão de Compra" : "Frete Compra") + " no Config do Sistema ou " +
           "\rSe a Espécie de Comissão de Fechamento está configurada para gerar título a pagar!";
}

FechamentosComissao::FechamentosComissao(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista,
                                         Control* Pai)
    : Component(&Cabecalho, "FechamentosComissao"), Cabecalho_(Cabecalho), Lista_(Lista)
{
    PnlContaCorrente = Painel(Cabecalho, Pai, "PnlContaCorrente", "Fechamento Comissão Venda", DBContaCorrente,
                              "DBContaCorrente", SbtContaCorrente, "SbtContaCorrente", "ID_CONTA_CORRENTE_AGENTE",
                              Lista.DS_Nota_Entrada, 226);
    Pnl_FechamentoComissaEntidade =
        Painel(Cabecalho, Pai, "Pnl_FechamentoComissaEntidade", "Fechamento Comissão Compra", DBE_ComissaoEntidade,
               "DBE_ComissaoEntidade", b_comissaoentidade, "b_comissaoentidade", "ID_CONTA_CORRENTE_ENTIDADE",
               Lista.DS_Nota_Entrada, 272);
    // The caption of this label depends on the category, so it is kept for AoMostrarCabecalho. The
    // lookup must come after the Painel call above that creates the label, and its text must
    // follow DBE_ComissaoEntidade if that edit is renamed.
    lblFechamentoEntidade = static_cast<Label*>(Cabecalho.FindComponent("lblDBE_ComissaoEntidade"));
    SbtContaCorrente->OnClick = [this](Component* s) { SbtContaCorrenteClick(s); };
    DBContaCorrente->OnExit = [this](Component* s) { DBContaCorrenteExit(s); };
    b_comissaoentidade->OnClick = [this](Component* s) { b_comissaoentidadeClick(s); };
    DBE_ComissaoEntidade->OnExit = [this](Component* s) { DBE_ComissaoEntidadeExit(s); };
}

// Child components are destroyed in the destructor body, while this object's own members still
// exist.
FechamentosComissao::~FechamentosComissao() { DestroyComponents(); }

Variant FechamentosComissao::Campo(const char* Nome) const { return Lista_.Q_Nota_Entrada.FieldByName(Nome).AsVariant(); }

// Commission wins when both flags are set: flags 1 and 1 give "CG", 0 and 1 give "FG". With both
// at 0 it would also return "FG", so the callers test the flags before they use it.
std::string FechamentosComissao::TipoEntidade() const { return valida_comissao_compra == 1 ? "CG" : "FG"; }

// Reads the three flags of the invoice's category and shows the panels they call for. Run it again
// when the category changes, as the other methods use the stored flags and do not read the
// category themselves.
void FechamentosComissao::AoMostrarCabecalho()
{
    const auto categoria = U_TALVO::RetornaRegistro(
        "TALVO_MAT.CATEGORIA_NOTA_ENTRADA", "VALIDA_COMISSAO, VALIDA_COMISSAO_COMPRA, VALIDA_FECHAMENTO_FRETE_COMPRA",
        "SEQUENCIAL_CATEGORIA_ENTRADA", "", Campo("SEQUENCIAL_CATEGORIA_ENTRADA"));
    // An unknown or empty category yields no record, and then all three flags become 0 and both
    // panels are hidden.
    const auto flag = [&](const char* nome) { return categoria ? Flag(categoria->ParamByName(nome).Value()) : 0; };
    valida_comissao = flag("VALIDA_COMISSAO");
    valida_comissao_compra = flag("VALIDA_COMISSAO_COMPRA");
    valida_fechamento_frete_compra = flag("VALIDA_FECHAMENTO_FRETE_COMPRA");
    PnlContaCorrente->Visible = valida_comissao == 1;
    // Purchase commission and purchase freight share one panel and one invoice field, so either
    // flag shows it and the caption tells which kind is meant.
    Pnl_FechamentoComissaEntidade->Visible = valida_comissao_compra == 1 || valida_fechamento_frete_compra == 1;
    lblFechamentoEntidade->Caption =
        valida_comissao_compra == 1 ? "Fechamento Comissão Compra" : "Fechamento Frete Compra";
}

// Clears the keys without a message. A field whose flag is off is left as it is, so a key stored
// under another category is not wiped here.
void FechamentosComissao::LimpaFechamentos()
{
    auto& nota = Lista_.Q_Nota_Entrada;
    if (valida_comissao == 1)
        nota.FieldByName("ID_CONTA_CORRENTE_AGENTE").Clear();
    if (valida_comissao_compra == 1 || valida_fechamento_frete_compra == 1)
        nota.FieldByName("ID_CONTA_CORRENTE_ENTIDADE").Clear();
}

// The searches filter by supplier, so they stop here with a warning when the invoice has none.
// Focus moves to DBEdit1 only if the form is visible and the edit can take it.
bool FechamentosComissao::TemFornecedor()
{
    if (!Campo("CODIGO_FORNECEDOR").IsNull())
        return true;
    MessageDlg(kFechamentoSemFornecedor, MsgDlgType::Warning, mbOK);
    if (Cabecalho_.Visible && Cabecalho_.DBEdit1->Enabled && Cabecalho_.DBEdit1->CanFocus())
        Cabecalho_.DBEdit1->SetFocus();
    return false;
}

// The closing is cleared and its field takes the focus again.
void FechamentosComissao::Recusa(const std::string& Mensagem, const char* CampoNota, DBEdit* Edit)
{
    MessageDlg(Mensagem, MsgDlgType::Warning, mbOK);
    Lista_.Q_Nota_Entrada.FieldByName(CampoNota).Clear();
    if (Cabecalho_.Visible && Edit->CanFocus())
        Edit->SetFocus();
}

// Lists the closings of the invoice's supplier from the configured start day on. Because the
// filter on F.CODIGO_FORNECEDOR rejects Null, the LEFT JOIN in kAgente acts as an inner join here.
void FechamentosComissao::SbtContaCorrenteClick(Component*)
{
    if (valida_comissao != 1 || !TemFornecedor())
        return;
    auto& pesquisa = *F_PesquisaGlobal;
    pesquisa.Query.SQL().SetStrings(Junta(
        {"SELECT R.CODIGO_REPRESENTANTE \"Código Representante\", R.NOME_FANTASIA \"Nome Fantasia\", C.VALOR \"Valor\",",
         "       C.ID_CONTA_CORRENTE_AGENTE \"Código Fechamento Comissão\""},
        kAgente,
        {"   AND F.CODIGO_FORNECEDOR = :FORNECEDOR",
         "   AND C.DATA_CRIACAO >= (SELECT TRUNC(CT.INICIO_FECHAMENTO_COMISSAO) FROM TALVO.CONFIG_TALVO CT)",
         "   AND UPPER(R.NOME_FANTASIA) LIKE :WordSearch"}));
    pesquisa.Query.ParamByName("NOTA").SetValue(Campo("SEQUENCIAL_NOTA_ENTRADA"));
    pesquisa.Query.ParamByName("FORNECEDOR").SetValue(Campo("CODIGO_FORNECEDOR"));
    // The 4 is the position of the closing key in the SELECT list above, so it must change if the
    // columns are reordered. A chosen key goes through the same check as a typed one.
    if (EscolheNaNota(Lista_.Q_Nota_Entrada, "ID_CONTA_CORRENTE_AGENTE", 4, true))
        DBContaCorrenteExit(SbtContaCorrente);
}

// Checks the key now in the invoice. A Null key is accepted, since it means that no closing is
// linked, and this also ends the matter after Recusa has cleared the field.
void FechamentosComissao::DBContaCorrenteExit(Component*)
{
    const Variant chave = Campo("ID_CONTA_CORRENTE_AGENTE");
    if (valida_comissao != 1 || chave.IsNull())
        return;
    auto q = std::make_unique<platform::db::Query>(nullptr, "", "Data_Base");
    // Here the start is compared with its full time: with a start at 10:30, a closing created at
    // 08:00 that day does not match, while one from 11:00 does.
    q->SQL().SetStrings(Junta({"SELECT F.CODIGO_FORNECEDOR"}, kAgente,
                              {"   AND C.ID_CONTA_CORRENTE_AGENTE = :CHAVE",
                               "   AND C.DATA_CRIACAO >= (SELECT CT.INICIO_FECHAMENTO_COMISSAO FROM TALVO.CONFIG_TALVO CT)"}));
    q->ParamByName("NOTA").SetValue(Campo("SEQUENCIAL_NOTA_ENTRADA"));
    q->ParamByName("CHAVE").SetValue(chave);
    q->Open();
    // No row means the closing is unknown, too old or held by another invoice. The supplier is
    // read through a left join and not filtered, so a closing of someone else still returns a row
    // and gets its own message.
    if (q->IsEmpty())
        Recusa(kComissaoVendaInvalida, "ID_CONTA_CORRENTE_AGENTE", DBContaCorrente);
    else if (q->FieldByName("CODIGO_FORNECEDOR").AsString() != Campo("CODIGO_FORNECEDOR").AsString())
        Recusa(kComissaoVendaOutroFornecedor, "ID_CONTA_CORRENTE_AGENTE", DBContaCorrente);
}

// Works like the sales search, but for either purchase kind. TipoEntidade decides whether
// commission or freight closings are listed, so one list does not mix the two.
void FechamentosComissao::b_comissaoentidadeClick(Component*)
{
    if ((valida_comissao_compra != 1 && valida_fechamento_frete_compra != 1) || !TemFornecedor())
        return;
    auto& pesquisa = *F_PesquisaGlobal;
    pesquisa.Query.SQL().SetStrings(Junta(
        {"SELECT E.CODIGO_ENTIDADE \"Código Entidade\", E.NOME \"Nome Fantasia\", C.VALOR \"Valor\",",
         "       C.ID_CONTA_CORRENTE_ENTIDADE \"Código Fechamento Comissão\""},
        kEntidade,
        {"   AND F.CODIGO_FORNECEDOR = :FORNECEDOR",
         "   AND C.DATA_CRIACAO >= (SELECT TRUNC(CT.INI_FECHAMENTO_COMISSAO_COMPRA) FROM TALVO.CONFIG_TALVO CT)",
         "   AND UPPER(E.NOME) LIKE :WordSearch"}));
    pesquisa.Query.ParamByName("NOTA").SetValue(Campo("SEQUENCIAL_NOTA_ENTRADA"));
    pesquisa.Query.ParamByName("FORNECEDOR").SetValue(Campo("CODIGO_FORNECEDOR"));
    pesquisa.Query.ParamByName("TIPO").SetAsString(TipoEntidade());
    if (EscolheNaNota(Lista_.Q_Nota_Entrada, "ID_CONTA_CORRENTE_ENTIDADE", 4, true))
        DBE_ComissaoEntidadeExit(b_comissaoentidade);
}

// Validates the purchase key in the same two steps as the sales key: first that an eligible
// closing exists, then that its supplier is the invoice's. The kind is bound again, so a freight
// key is refused while the category asks for commission.
void FechamentosComissao::DBE_ComissaoEntidadeExit(Component*)
{
    const Variant chave = Campo("ID_CONTA_CORRENTE_ENTIDADE");
    if ((valida_comissao_compra != 1 && valida_fechamento_frete_compra != 1) || chave.IsNull())
        return;
    auto q = std::make_unique<platform::db::Query>(nullptr, "", "Data_Base");
    q->SQL().SetStrings(Junta({"SELECT F.CODIGO_FORNECEDOR"}, kEntidade,
                              {"   AND C.ID_CONTA_CORRENTE_ENTIDADE = :CHAVE",
                               "   AND C.DATA_CRIACAO >= (SELECT CT.INI_FECHAMENTO_COMISSAO_COMPRA FROM TALVO.CONFIG_TALVO CT)"}));
    q->ParamByName("NOTA").SetValue(Campo("SEQUENCIAL_NOTA_ENTRADA"));
    q->ParamByName("TIPO").SetAsString(TipoEntidade());
    q->ParamByName("CHAVE").SetValue(chave);
    q->Open();
    if (q->IsEmpty())
        Recusa(FechamentoEntidadeNaoLocalizado(TipoEntidade()), "ID_CONTA_CORRENTE_ENTIDADE", DBE_ComissaoEntidade);
    else if (q->FieldByName("CODIGO_FORNECEDOR").AsString() != Campo("CODIGO_FORNECEDOR").AsString())
        Recusa(kComissaoEntidadeOutroFornecedor, "ID_CONTA_CORRENTE_ENTIDADE", DBE_ComissaoEntidade);
}

}
