// The record form's links to another party: the beneficiary paid through the supplier's registered
// accounts (tab "Favorecido"), the contract of a contract title, the enrolment of an academic title and
// the sales order of a title compensated with receivables; the origin-dependent enabling.
#include "finance/U_Titulo_Pagar_Detalhe.h"

#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "finance/U_Titulo_Pagar.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;
using U_Titulo_Pagar_Detalhe::Num;
using U_Titulo_Pagar_Detalhe::Posiciona;
using U_Titulo_Pagar_Detalhe::Refusa;

namespace {

// A code of the record written as a number into a search's text: a search dialog takes no binds.
std::string Numero(const Variant& v) { return platform::text::FormatFloat("0", Num(v)); }

// The contracts of the kinds a payable takes, whose supplier (own or the kind's) exists.
const char* const kContratos =
    "  FROM TALVO_FIN.CONTRATO C"
    "  JOIN TALVO_FIN.TIPO_CONTRATO T ON T.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO"
    "  JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NVL(C.CODIGO_FORNECEDOR, T.CODIGO_FORNECEDOR_TIT)"
    " WHERE T.TIPO IN ('FO', 'DP', 'CG')";

// The beneficiary's registered account with the title's supplier.
const std::vector<std::string> kFavorecido = {
    "SELECT F.ID_ENTIDADE, F.RAZAO_SOCIAL, F.CGC, F.TIPO_PESSOA, CCE.CODIGO_BANCO, CCE.AGENCIA, CCE.DIGITO_AGENCIA,",
    "       CCE.CONTA, CCE.DIGITO_CONTA, B.NOME NOME_BANCO, CCE.TIPO_PESSOA_FAVORECIDO",
    "  FROM TALVO_FIN.CONTA_CORRENTE_ENTIDADE CCE, TALVO_MAT.FORNECEDOR F, TALVO_MAT.FORNECEDOR F2, TALVO_FIN.BANCO B",
    " WHERE F.CODIGO_FORNECEDOR = :FAVORECIDO",
    "   AND CCE.CODIGO_BANCO = B.CODIGO_BANCO AND CCE.ID_ENTIDADE_FAVORECIDO = F.ID_ENTIDADE",
    "   AND CCE.ID_ENTIDADE = F2.ID_ENTIDADE AND F2.CODIGO_FORNECEDOR = :FORNECEDOR"};

// Payment transactions of the title that compensated a receipt through a liquidation of kind 'CD',
// the title's supplier being a customer.
const std::vector<std::string> kCompensacao = {
    "SELECT COUNT(*)",
    "  FROM TALVO_FIN.TRANSACAO_TITULO_PAGAR TTP",
    "  JOIN TALVO_FIN.TRANSACAO_RECEBER_PAGAR TRP ON TRP.ID_TRANSACAO_TITULO_PAGAR = TTP.ID_TRANSACAO_TITULO_PAGAR",
    "  JOIN TALVO_FIN.RECEBIMENTO_FATURA RF ON RF.SEQUENCIAL_RECEBIMENTO_FATURA = TRP.SEQUENCIAL_RECEBIMENTO_FATURA",
    "  JOIN TALVO_FIN.TRANSACAO_LIQUIDACAO TL ON TL.ID_TRANSACAO_LIQUIDACAO = TRP.ID_TRANSACAO_LIQUIDACAO",
    "  JOIN TALVO_FIN.TRANSACAO_TIPO_BAIXA TTB ON TTB.ID_TRANSACAO_LIQUIDACAO = TL.ID_TRANSACAO_LIQUIDACAO",
    "  JOIN TALVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = TTB.CODIGO_TIPO_BAIXA",
    "  JOIN TALVO_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = TTP.SEQUENCIAL_TITULO_PAGAR",
    "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = TP.CODIGO_FORNECEDOR",
    "  JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = TP.CODIGO_INDICE",
    " WHERE TTP.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND TB.TIPO = 'CD'"};

}

// Builds the beneficiary tab and wires the search, exit and key handlers of this part of the form.
// The tab and its controls are created here, but the contract, enrolment, origin and sales order
// controls wired at the end are only dereferenced, so they must exist before this method runs.
void TF_Titulo_Pagar_Detalhe::CriaFavorecido()
{
    tbFavorecido = new TabSheet(this, "tbFavorecido", PageControl1);
    tbFavorecido->Caption = "Favorecido";
    // Makes one label and data-bound edit pair on the tab, both at height t, and returns the two
    // so that a caller can keep those it has to change later. An edit starts read-only because its
    // columns are filled by the lookup in edtFavorecidoExit and not typed.
    auto campo = [this](const char* nome, const char* legenda, const char* coluna, int t, int w) {
        auto* r = new Label(this, std::string("lbl_") + nome, tbFavorecido);
        r->Caption = legenda;
        Posiciona(r, 8, t + 3, 90, 13);
        auto* e = new DBEdit(this, nome, tbFavorecido);
        e->SetDataSource(&Lista.DS_TituloPagar);
        e->SetDataField(coluna);
        Posiciona(e, 100, t, w, 21);
        e->ReadOnly = true;
        return std::pair{r, e};
    };
    edtFavorecido = campo("edtFavorecido", "Favorecido", "CODIGO_FAVORECIDO", 12, 70).second;
    // The code is the one value typed on this tab; leaving the edit fills the others from it.
    edtFavorecido->ReadOnly = false;
    edtFavorecido->OnExit = [this](Component* s) { edtFavorecidoExit(s); };
    edtFavorecido->OnKeyDown = [this](Component* c, int& Key, ShiftState Shift) { edtFavorecidoKeyDown(c, Key, Shift); };
    btnFavorecido = new SpeedButton(this, "btnFavorecido", tbFavorecido);
    btnFavorecido->Caption = "...";
    // The edit starts at 100 and is 70 wide, so 172 leaves a gap of 2 before the button.
    Posiciona(btnFavorecido, 172, 12, 22, 21);
    btnFavorecido->OnClick = [this](Component* s) { btnFavorecidoClick(s); };
    campo("dbeRazaoFavorecido", "Razão Social", "RAZAO_FAVORECIDO", 40, 360);
    // This label is kept in a member because MostraDocumentoFavorecido switches its caption
    // between CNPJ and CPF.
    std::tie(lblCgcFavorecido, dbeCgcFavorecido) = campo("dbeCgcFavorecido", "CNPJ", "CGC_FAVORECIDO", 68, 160);
    campo("dbeBancoFavorecido", "Banco", "BANCO_FAV", 96, 260);
    campo("dbeAgenciaFavorecido", "Agência", "CODIGO_AGENCIA_FAV", 124, 100);
    campo("dbeContaFavorecido", "Conta", "CONTA_CORRENTE_FAV", 152, 140);

    B_Contrato->OnClick = [this](Component* s) { B_ContratoClick(s); };
    DBEdit18->OnExit = [this](Component* s) { DBEdit18Exit(s); };
    DBEdit18->OnKeyDown = [this](Component* c, int& Key, ShiftState Shift) { DBEdit18KeyDown(c, Key, Shift); };
    RG_Origem->OnExit = [this](Component* s) { RG_OrigemExit(s); };
    b_Matricula->OnClick = [this](Component* s) { b_MatriculaClick(s); };
    btnOrdemVenda->OnClick = [this](Component* s) { btnOrdemVendaClick(s); };
    edtOrdemExp->OnExit = [this](Component* s) { edtOrdemExpExit(s); };
    edtOrdemExp->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { edtOrdemExpKeyDown(s, Key, Shift); };
    dbdtDocumento->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { dbdtDocumentoKeyDown(s, Key, Shift); };
}

// Searches among the accounts registered under the title's supplier, in which the beneficiary is a
// second supplier record: F2 is the supplier of the title and F the party that receives the money.
void TF_Titulo_Pagar_Detalhe::btnFavorecidoClick(Component*)
{
    Query& t = Titulo();
    // The search is restricted by the supplier's code, so without one there would be nothing to
    // choose from.
    if (Num(t.FieldByName("CODIGO_FORNECEDOR").AsVariant()) == 0)
        Refusa("Informe o Fornecedor!", MsgDlgType::Error);
    Foca(edtFavorecido);
    const std::string sql =
        "SELECT F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\","
        "       CCE.CONTA || '-' || CCE.DIGITO_CONTA \"Conta\", CCE.AGENCIA || '-' || CCE.DIGITO_AGENCIA \"Agência\","
        "       F.CGC \"CNPJ\""
        "  FROM TALVO_FIN.CONTA_CORRENTE_ENTIDADE CCE"
        "  JOIN TALVO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO"
        "  JOIN TALVO_MAT.FORNECEDOR F2 ON F2.ID_ENTIDADE = CCE.ID_ENTIDADE"
        " WHERE F2.CODIGO_FORNECEDOR = " +
        Numero(t.FieldByName("CODIGO_FORNECEDOR").AsVariant());
    // The exit handler is handed over with the edit, so that a chosen code can go through the same
    // lookup and filling as a typed one.
    Escolhe(F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, ""), "CODIGO_FAVORECIDO", edtFavorecido,
            &TF_Titulo_Pagar_Detalhe::edtFavorecidoExit);
}

// Checks the typed beneficiary against the supplier's registered accounts and copies the account
// into the title. Some columns receive joined text for display, others the separate parts.
void TF_Titulo_Pagar_Detalhe::edtFavorecidoExit(Component*)
{
    Query& t = Titulo();
    // The rest writes to the title's fields, which is only possible while the record is being
    // edited or inserted; a code of zero names no beneficiary to look up.
    if (Num(t.FieldByName("CODIGO_FAVORECIDO").AsVariant()) == 0 || !EditandoOuInserindo())
        return;
    Query favorecido(nullptr, "Q_Favorecido", "Data_Base");
    favorecido.SQL().SetStrings(kFavorecido);
    // Both codes are needed: a beneficiary that exists but has no account registered under this
    // supplier gives no row and is refused like an unknown one.
    favorecido.ParamByName("FAVORECIDO").SetValue(t.FieldByName("CODIGO_FAVORECIDO").AsVariant());
    favorecido.ParamByName("FORNECEDOR").SetValue(t.FieldByName("CODIGO_FORNECEDOR").AsVariant());
    favorecido.Open();
    if (favorecido.IsEmpty()) {
        // The displayed columns are emptied before the message, so that the name and account of an
        // earlier beneficiary do not stand beside the refused code.
        for (const char* coluna :
             {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV", "CODIGO_AGENCIA_FAV", "CONTA_CORRENTE_FAV"})
            t.FieldByName(coluna).Clear();
        // The lines below read the found row, so they rely on the refusal not returning here.
        Refusa("Favorecido inválido, ou não ativo no Sistema!", MsgDlgType::Warning);
    }
    const auto valor = [&favorecido](const char* coluna) { return favorecido.FieldByName(coluna).AsString(); };
    // Joins a value and its complement for display: account 12345 with digit 6 is shown as
    // 12345-6, and a bank as its code followed by its name.
    const auto par = [&valor](const char* a, const char* b) { return valor(a) + "-" + valor(b); };
    t.FieldByName("RAZAO_FAVORECIDO").SetAsString(valor("RAZAO_SOCIAL"));
    t.FieldByName("CGC_FAVORECIDO").SetAsString(valor("CGC"));
    t.FieldByName("BANCO_FAV").SetAsString(par("CODIGO_BANCO", "NOME_BANCO"));
    t.FieldByName("CODIGO_AGENCIA_FAV").SetAsString(par("AGENCIA", "DIGITO_AGENCIA"));
    t.FieldByName("CONTA_CORRENTE_FAV").SetAsString(par("CONTA", "DIGITO_CONTA"));
    // Destination and source columns of the account's unjoined parts. With account 12345 and digit
    // 6, the title holds 12345 and 6 in separate columns besides the displayed 12345-6.
    const std::pair<const char*, const char*> copias[] = {
        {"CODIGO_BANCO_FAVORECIDO_CCE", "CODIGO_BANCO"}, {"TIPO_PESSOA_FAVORECIDO_CCE", "TIPO_PESSOA_FAVORECIDO"},
        {"CONTA_FAVORECIDO_CCE", "CONTA"},               {"DIGITO_CONTA_FAVORECIDO_CCE", "DIGITO_CONTA"},
        {"AGENCIA_FAVORECIDO_CCE", "AGENCIA"},           {"DIGITO_AGENCIA_CCE", "DIGITO_AGENCIA"}};
    for (const auto& [destino, origem] : copias)
        t.FieldByName(destino).SetValue(favorecido.FieldByName(origem).AsVariant());
    // Has to follow the copies, because it chooses the label and the mask from
    // TIPO_PESSOA_FAVORECIDO_CCE, which has just been set.
    MostraDocumentoFavorecido();
}

// Only while there is no payment modality row may the beneficiary change.
void TF_Titulo_Pagar_Detalhe::HabilitaFavorecido()
{
    // A modality query that is not open counts as having no rows, so the beneficiary stays open to
    // change in that case too.
    const bool livre = !Q_Titulo_Modalidade.Active() || Q_Titulo_Modalidade.IsEmpty();
    edtFavorecido->Enabled = livre;
    btnFavorecido->Enabled = livre;
}

// Offers the contracts of the accepted kinds that belong to the title's supplier or name no
// supplier of their own. DBEdit18Exit applies the same conditions, so a listed contract also
// passes that check; a change to one filter has to be made in the other.
void TF_Titulo_Pagar_Detalhe::B_ContratoClick(Component*)
{
    Foca(DBEdit18);
    const std::string sql =
        std::string("SELECT C.CODIGO_EMPRESA \"Empresa\", C.ID_CONTRATO \"Contrato\", F.RAZAO_SOCIAL \"Fornecedor\","
                    "       C.DATA \"Emissão\", C.DATA_VENCIMENTO \"Vencimento\", C.VALOR \"Valor\"") +
        kContratos + "   AND (C.CODIGO_FORNECEDOR IS NULL OR C.CODIGO_FORNECEDOR = " +
        Numero(Titulo().FieldByName("CODIGO_FORNECEDOR").AsVariant()) + ") ORDER BY C.ID_CONTRATO";
    const Variant escolhido = F_PesquisaGlobal5->Open(sql, 2, 1, 1, pgWordSearch, "");
    // The result is null when nothing was chosen, and then the contract already on the title
    // stays. The state is tested as well, since a field cannot be set while the record is only
    // being viewed.
    if (!escolhido.IsNull() && EditandoOuInserindo())
        Titulo().FieldByName("ID_CONTRATO").SetValue(escolhido);
}

// Keeps the user on the contract edit until the contract suits the title's supplier. Only origin T
// is checked, and an empty edit may be left freely.
void TF_Titulo_Pagar_Detalhe::DBEdit18Exit(Component*)
{
    Query& t = Titulo();
    if (t.FieldByName("ORIGEM").AsString() != "T" || DBEdit18->Text().empty())
        return;
    // kContratos already ends inside its WHERE clause, so the added text must begin with AND. A
    // contract whose own supplier is null is accepted for whichever supplier the title has.
    const Variant existe = U_TALVO::PrimeiroValor(
        {std::string("SELECT 1") + kContratos,
         "   AND C.ID_CONTRATO = :CONTRATO AND (C.CODIGO_FORNECEDOR IS NULL OR C.CODIGO_FORNECEDOR = :FORNECEDOR)"},
        {{"CONTRATO", t.FieldByName("ID_CONTRATO").AsVariant()}, {"FORNECEDOR", t.FieldByName("CODIGO_FORNECEDOR").AsVariant()}});
    if (existe.IsNull()) {
        MessageDlg("Este contrato não pertence a este fornecedor !", MsgDlgType::Warning, mbOK);
        Foca(DBEdit18);
        // Abort raises a silent exception, which stops whatever was going on when the edit was
        // left, such as a move to another control.
        platform::db::Abort();
    }
}

// Leads the user on to the contract edit once origin T is chosen, unless the title carries an
// exchange contract in CONTRATO_CAMBIO.
void TF_Titulo_Pagar_Detalhe::RG_OrigemExit(Component*)
{
    if (Titulo().FieldByName("ORIGEM").AsString() == "T" && Num(Titulo().FieldByName("CONTRATO_CAMBIO").AsVariant()) == 0)
        Foca(DBEdit18);
}

// A loose or forecast title of the shown list may only become another loose title.
void TF_Titulo_Pagar_Detalhe::desabilita_origem_avulso()
{
    const std::string origem = Titulo().FieldByName("ORIGEM").AsString();
    if (!Lista.Visible || (origem != "D" && origem != "P"))
        return;
    // P is among the closed origins, so a forecast title can stay as it is or turn into D, but a D
    // title cannot turn into a forecast.
    for (char valor : {'M', 'T', 'A', 'P', 'C', 'O'})
        HabilitaOrigem(valor, false);
    HabilitaOrigem('D', true);
}

// A forecast not yet approved opens its dates, value, number and kind again.
void TF_Titulo_Pagar_Detalhe::habilita_origem_previsao()
{
    Query& t = Titulo();
    const std::string situacao = t.FieldByName("SITUACAO_APROVACAO").AsString();
    if (!Editando() || t.FieldByName("ORIGEM").AsString() != "P" || (situacao != "N" && situacao != "V"))
        return;
    for (Control* c : std::initializer_list<Control*>{DBDateEdit2, DBDateEdit3, DBEdit7, DBEdit1, DBEdit15}) {
        c->Enabled = true;
        c->Color = clWindow;
    }
    for (Control* c : std::initializer_list<Control*>{B_Especie, edmObservacao, edmObservacaoPagEletronico, b_adiciona,
                                                      b_modifica, b_exclui, RG_Origem})
        c->Enabled = true;
    // The radio group was enabled as a whole just above, so its items are restricted one by one:
    // of the first seven, only the one whose value is D can be chosen. The second bound keeps the
    // index inside Values when the group has fewer items.
    for (int i = 0; i < 7 && i < static_cast<int>(RG_Origem->Values.size()); ++i)
        RG_Origem->SetItemEnabled(i, RG_Origem->Values[static_cast<std::size_t>(i)] == "D");
}

// The list form decides whether the issue date may change; the colour follows the decision, so
// that a closed edit also looks closed.
void TF_Titulo_Pagar_Detalhe::HabilitaDataEmissao()
{
    const bool habilitada = Lista.habilitarDataEmissao(Titulo());
    DBDateEdit1->Enabled = habilitada;
    DBDateEdit1->Color = habilitada ? clWindow : clBtnFace;
}

// The beneficiary's document label by its person kind, when its tab is chosen.
void TF_Titulo_Pagar_Detalhe::MostraDocumentoFavorecido()
{
    // Anything but J, a null kind included, is treated as a natural person: the label reads CPF
    // and the mask is looked up for F.
    const bool juridica = Titulo().FieldByName("TIPO_PESSOA_FAVORECIDO_CCE").AsString() == "J";
    lblCgcFavorecido->Caption = juridica ? "CNPJ" : "CPF";
    // The query is closed first so that it runs again with the new parameter instead of keeping
    // the previous kind's row.
    Q_Aux.Close();
    Q_Aux.ParamByName("TIPO_ENTIDADE").SetAsString(juridica ? "J" : "F");
    Q_Aux.Open();
    // The mask is set on the field, not on the edit. Without a row for the kind it becomes empty,
    // so that the mask of the previous kind does not remain.
    Titulo().FieldByName("CGC_FAVORECIDO").EditMask = Q_Aux.IsEmpty() ? std::string() : Q_Aux.FieldByName("MASCARA").AsString();
}

// Lists the enrolments in courses of the title's company and stores the chosen one as the title's
// document.
void TF_Titulo_Pagar_Detalhe::b_MatriculaClick(Component*)
{
    Foca(dbdtDocumento);
    const std::string sql =
        "SELECT M.ID_MATRICULA \"Matricula\", M.ANO \"Ano\", M.ID_PESSOA_MATRICULADA \"Código\", P.NOME \"Aluno\","
        "       M.SITUACAO \"Situação\""
        "  FROM TALVO_ACAD.MATRICULA M"
        "  JOIN TALVO_ACAD.PESSOA P ON P.ID_PESSOA = M.ID_PESSOA_MATRICULADA"
        "  JOIN TALVO_ACAD.SERIE S ON S.ID_SERIE = M.ID_SERIE"
        "  JOIN TALVO_ACAD.CURSO C ON C.ID_CURSO = S.ID_CURSO"
        " WHERE C.CODIGO_EMPRESA = " + Numero(Titulo().FieldByName("CODIGO_EMPRESA").AsVariant()) +
        " ORDER BY P.NOME, M.ANO";
    const Variant escolhido = F_PesquisaGlobal5->Open(sql, 1, 1, 1, pgWordSearch, "");
    if (!escolhido.IsNull() && EditandoOuInserindo())
        Titulo().FieldByName("DOCUMENTO").SetAsString(Numero(escolhido));
}

void TF_Titulo_Pagar_Detalhe::edtFavorecidoKeyDown(Component*, int& Key, ShiftState)
{
    // F3 does the same as the button, so it has to respect the button's state; otherwise the
    // keyboard would get round the lock set by HabilitaFavorecido.
    if (btnFavorecido->Enabled)
        PesquisaPorF3(Key, btnFavorecido);
}
void TF_Titulo_Pagar_Detalhe::DBEdit18KeyDown(Component*, int& Key, ShiftState) { PesquisaPorF3(Key, B_Contrato); }

void TF_Titulo_Pagar_Detalhe::dbdtDocumentoKeyDown(Component*, int& Key, ShiftState)
{
    // The document edit serves other titles too, so F3 opens the enrolment search only while its
    // button is enabled.
    if (Key == VK_F3 && b_Matricula->Enabled)
        b_Matricula->Click();
}

void TF_Titulo_Pagar_Detalhe::btnOrdemVendaClick(Component*)
{
    Foca(edtOrdemExp);
    const std::string sql =
        "SELECT /*PRG #7801*/ O.DESCRICAO \"Descrição\", O.ID_ORDEM_VENDA \"Nº Orden de Venda\","
        "       O.NUMERO_REFERENCIA_FRIGORIFICO \"N° Ref. Frigorífico\", O.NUMERO_REFERENCIA_CLIENTE \"N° Ref. Cliente\""
        "  FROM TALVO_VEN.ORDEM_VENDA O";
    const Variant escolhido = F_PesquisaGlobal5->Open(sql, 2, 1, 1, pgWordSearch, "");
    if (escolhido.IsNull() || !EditandoOuInserindo())
        return;
    Titulo().FieldByName("ID_ORDEM_VENDA").SetValue(escolhido);
    // Setting the field from code does not make the edit lose focus, so the exit handler is called
    // directly to refresh the description beside it.
    edtOrdemExpExit(edtOrdemExp);
}

// Shows the description of the title's sales order. A null order skips the lookup, and both a null
// order and an order without a description empty the label, so no earlier text is left there.
void TF_Titulo_Pagar_Detalhe::edtOrdemExpExit(Component*)
{
    const Variant ordem = Titulo().FieldByName("ID_ORDEM_VENDA").AsVariant();
    const Variant descricao =
        ordem.IsNull() ? Variant::Null() : U_TALVO::RetornaCampo("TALVO_VEN.ORDEM_VENDA", "DESCRICAO", "ID_ORDEM_VENDA", "", ordem);
    lblOrdemVenda->Caption = descricao.IsNull() ? std::string() : descricao.AsString();
}

void TF_Titulo_Pagar_Detalhe::edtOrdemExpKeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_F3 && btnOrdemVenda->Enabled)
        btnOrdemVenda->Click();
}

// The sales order panel appears only for a title with at least one compensating payment. The query
// is a COUNT, so it yields 0 rather than no row when there is none.
void TF_Titulo_Pagar_Detalhe::ExibeOrdemVenda()
{
    pnlOrdemVenda->Visible =
        Num(U_TALVO::PrimeiroValor(kCompensacao, {{"CHAVE", Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant()}})) > 0;
}
