/*
 * Creates a second receivable title from the one selected in the list form, with its own number,
 * account, bank, due date and value, and lets the user inspect it, print its slip or undo it.
 * FormShow fills the fields from the title's record and proposes a free number. The exit handlers
 * check typed codes and keep the current account's key, which is what gets saved, beside its
 * visible number. Grava and Desfaz run database package procedures and judge the outcome by
 * rereading the created title through its origin. The save button's caption holds the state:
 * whether the next click creates or undoes.
 */
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"

#include "core/C_Global_Form.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Validacoes.h"
#include "finance/U_EdocImpressaoBoleto.h"
#include "finance/U_PlugBoleto.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Controles.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::DateTime;
using platform::text::Variant;

namespace U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar {

// Joins the pieces read by Q_NumeroTitulo back into a title number. Prefix "1234" with parcel 3
// hands 1234 and 3 to the formatter; with a blank prefix the parcel also takes the place of the
// base number.
std::string MontaNumero(const NumeroTitulo& Partes, double Empresa)
{
    const std::string base = platform::text::Trim(Partes.prefixo).empty()
                                 ? platform::text::FormatFloat("0", Partes.parcela)
                                 : platform::text::Trim(Partes.prefixo);
    std::string numero = U_TALVO::FormataNumeroTituloReceber(platform::text::StrToFloatDef(base, 0), "", "", Empresa,
                                                             Partes.parcela);
    // The formatter is given no suffix, so it is added here behind a slash. A suffix made only of
    // blanks adds nothing.
    if (!platform::text::Trim(Partes.sufixo).empty())
        numero += "/" + Partes.sufixo;
    return numero;
}

// Puts a backslash before the LIKE wildcards and before the backslash itself, so that a number
// only matches itself: 10_2 becomes 10\_2 and no longer finds 1052. It depends on the ESCAPE
// clause of Q_LocalizaTitulo, so the two must change together.
std::string LiteralLike(const std::string& Texto)
{
    std::string out;
    for (const char c : Texto) {
        if (c == '%' || c == '_' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

namespace {

// Dereferences the global reference without a check, so the detail form has to exist for as long
// as this window is used.
TF_Titulo_Receber_Novo_Detalhe& Detalhe() { return *F_Titulo_Receber_Novo_Detalhe; }
// The title's record as loaded in the detail form. Default values and company codes come from
// here, while the title's key is taken from the list form by Titulo().
Query& Registro() { return *Detalhe().MainTable; }

// A missing column and a null both give an empty string, so callers can test for "no value" with
// empty() alone.
std::string Texto(const platform::db::Dataset& D, const char* Coluna)
{
    const auto* f = D.FindField(Coluna);
    return f && !f->IsNull() ? f->AsString() : std::string();
}

// A missing column and a null both give 0, which the number fields of this window treat as
// "nothing entered".
double Numero(const platform::db::Dataset& D, const char* Coluna)
{
    const auto* f = D.FindField(Coluna);
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

// Creates a control of type T owned by the form, which is why the pointers kept by callers are
// never deleted by hand. The height is set to 21; a caller that needs another one, like the value
// radio group, changes it afterwards.
template <class T> T* Campo(Form& F, const char* Nome, int Left, int Top, int Width)
{
    auto* c = new T(&F, Nome, &F);
    c->Left = Left;
    c->Top = Top;
    c->Width = Width;
    c->Height = 21;
    return c;
}

// The caption sits 3 pixels below the given top so that its text lines up with the edit of the
// same row: a row at 104 puts its label at 107.
Label* Rotulo(Form& F, const char* Nome, const char* Texto, int Left, int Top, int Width = 110)
{
    auto* l = Campo<Label>(F, Nome, Left, Top + 3, Width);
    l->Caption = Texto;
    return l;
}

// An accounting account of the title's company or of a company whose branch it is.
constexpr const char* kContaDaEmpresa =
    "(CC.CODIGO_EMPRESA = :EMPRESA OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA"
    " FROM TALVO_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))";

// A restriction of accounts to the local company and its branches.
constexpr const char* kEmpresaLocal =
    "   AND (:RESTRINGE = 0 OR CC.CODIGO_EMPRESA = :EMPRESA_LOCAL OR CC.CODIGO_EMPRESA IN "
    "(SELECT F.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA_LOCAL))";

}

}

using namespace U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar;

// Builds the window in code: controls, their handlers, then the SQL and open events of the
// queries. No query is opened here, because the values they need depend on the title and are only
// bound when each one is used.
TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar(
    Component* AOwner, std::string AName)
    : TF_Consult_Form5(AOwner, std::move(AName))
{
    Caption = "Título a Receber Detalhe - Boleto Complementar";
    Width = 560;
    Height = 360;
    Position = FormPosition::ScreenCenter;
    B_Localiza->Visible = false;
    b_grafico->Visible = false;
    // This caption is also the window's state: B_GravarClick compares it letter for letter, and
    // Grava and Desfaz switch it. Changing the text here alone would make the first click undo
    // instead of create.
    B_Gravar = CriaBotaoBarra(*this, ToolBar1, "B_Gravar", "&Gravar", "Gravar boleto complementar");
    B_Gravar->OnClick = [this](Component* s) { B_GravarClick(s); };
    b_detalhe->OnClick = [this](Component* s) { b_detalheClick(s); };
    b_imprime->OnClick = [this](Component* s) { b_imprimeClick(s); };

    Rotulo(*this, "Label_Titulo", "Título", 12, 52);
    edtTitulo = Campo<Edit>(*this, "edtTitulo", 130, 52, 150);
    Rotulo(*this, "Label_Cliente", "Cliente", 12, 78);
    txtCliente = Rotulo(*this, "txtCliente", "-", 130, 78, 400);
    // Builds one row of label, code edit, search button and description. The controls come back
    // through references to the members, so each call fills the three pointers of its own row.
    const auto linha = [this](const char* rotulo, const char* nome, const char* botao, const char* descricao, int topo,
                              NumEdit*& edit, SpeedButton*& pesquisa, Label*& texto) {
        Rotulo(*this, (std::string("Label_") + nome).c_str(), rotulo, 12, topo);
        edit = Campo<NumEdit>(*this, nome, 130, topo, 90);
        edit->DisplayFormat = "0";
        edit->TabStop = true;
        pesquisa = Campo<SpeedButton>(*this, botao, 222, topo, 22);
        pesquisa->Hint = "Pesquisa";
        texto = Rotulo(*this, descricao, "-", 250, topo, 290);
        // The button pointer is captured by value, since the reference parameter is gone once the
        // row is built. F3 respects Enabled, so a bank fixed by the collection species cannot be
        // changed from the keyboard search either.
        edit->OnKeyDown = [pesquisa](Component*, int& Key, ShiftState) {
            if (Key == VK_F3 && pesquisa->Enabled)
                pesquisa->Click();
        };
    };
    linha("Conta Contábil", "edtContaContabil", "btnContaContabil", "txtDescricaoContaContabil", 104, edtContaContabil,
          btnContaContabil, txtDescricaoContaContabil);
    linha("Espécie Cobrança", "edtEspecieCobranca", "btnEspecieCobranca", "txtDescricaoEspecieCobranca", 130,
          edtEspecieCobranca, btnEspecieCobranca, txtDescricaoEspecieCobranca);
    linha("Banco", "edtBanco", "btnBanco", "txtDescricaoBanco", 156, edtBanco, btnBanco, txtDescricaoBanco);
    linha("Conta Corrente", "edtContaCorrente", "btnContaCorrente", "txtDescricaoContaCorrente", 182, edtContaCorrente,
          btnContaCorrente, txtDescricaoContaCorrente);
    Rotulo(*this, "Label_Vencimento", "Vencimento", 12, 208);
    edtDataVencimento = Campo<DateEdit>(*this, "edtDataVencimento", 130, 208, 110);
    edtDataVencimento->TabStop = true;
    cxRadioGroupValor = Campo<RadioGroup>(*this, "cxRadioGroupValor", 12, 236, 260);
    cxRadioGroupValor->Height = 44;
    cxRadioGroupValor->Caption = "Valor";
    cxRadioGroupValor->Items = {"Aberto", "Atualizado"};
    cxRadioGroupValor->Columns = 2;
    // Chosen before OnClick is attached and before txtValor is created, so no handler can reach
    // the value label too early.
    cxRadioGroupValor->SetItemIndex(1);
    cxRadioGroupValor->OnClick = [this](Component* s) { cxRadioGroupValorClick(s); };
    txtValor = Rotulo(*this, "txtValor", "-", 290, 252, 200);

    // The exit handlers hold the checks. The searches for accounting account, species and bank
    // call the same handlers after a choice, so typed and picked codes follow one path.
    edtContaContabil->OnExit = [this](Component* s) { edtContaContabilExit(s); };
    edtEspecieCobranca->OnExit = [this](Component* s) { edtEspecieCobrancaExit(s); };
    edtBanco->OnEnter = [this](Component* s) { edtBancoEnter(s); };
    edtBanco->OnExit = [this](Component* s) { edtBancoExit(s); };
    edtContaCorrente->OnExit = [this](Component* s) { edtContaCorrenteExit(s); };
    btnContaContabil->OnClick = [this](Component* s) { btnContaContabilClick(s); };
    btnEspecieCobranca->OnClick = [this](Component* s) { btnEspecieCobrancaClick(s); };
    btnBanco->OnClick = [this](Component* s) { btnBancoClick(s); };
    btnContaCorrente->OnClick = [this](Component* s) { btnContaCorrenteClick(s); };

    // Splits a title number. F is the number with its separators unified, S the position after the
    // first separator, E the one before the third, or -1 without a third. For 1234/2 with
    // separator "-", S is 6 and E is -1: the prefix is the first 6 - 2 = 4 characters, "1234", the
    // suffix is null and the parcel is 2. A parcel part without digits, as in 1234/A, counts as 1.
    Q_NumeroTitulo.SQL().AddStrings(
        {"SELECT SUBSTR(X.N, 1, X.S - LENGTH(TO_CHAR(X.E))) PREFIXO,",
         "       CASE WHEN X.E > 0 THEN SUBSTR(X.N, X.E + 2, 100) END SUFIXO,",
         "       TO_NUMBER(NVL(REGEXP_REPLACE(CASE WHEN X.E < X.S THEN SUBSTR(TRIM(X.F), X.S, 100)",
         "                                         ELSE SUBSTR(X.F, X.S, X.E - X.S + 1) END, '[^0-9]', ''), '1')) PARCELA",
         "  FROM (SELECT Y.N, Y.F, INSTR(Y.F, Y.P) + 1 S, INSTR(Y.F, Y.P, 1, 3) - 1 E",
         "          FROM (SELECT T.NUMERO_TITULO N, NVL(P.SEPARADOR_SUFIXO_PARCELA, '-') P,",
         "                       REPLACE(REPLACE(T.NUMERO_TITULO, '/', '-'), '-', NVL(P.SEPARADOR_SUFIXO_PARCELA, '-')) F",
         "                  FROM TALVO_FIN.TITULO_RECEBER T",
         "                  LEFT JOIN TALVO_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA",
         "                 WHERE T.SEQUENCIAL_TITULO_RECEBER = :sequencial) Y) X"});
    // A number counts as taken only within the same company, client and title species. The
    // backslash is doubled for C++; the database receives a single one as the escape character.
    Q_LocalizaTitulo.SQL().AddStrings(
        {"SELECT T.SEQUENCIAL_TITULO_RECEBER FROM TALVO_FIN.TITULO_RECEBER T",
         " WHERE T.NUMERO_TITULO LIKE :NUMERO_TITULO ESCAPE '\\'",
         "   AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA AND T.CODIGO_CLIENTE = :CODIGO_CLIENTE",
         "   AND T.SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO"});
    // Finds the created title by its origin through the conversion items, so its key need not be
    // kept in the window. The joins to descriptions are outer joins, so a title without bank,
    // agent or index still appears. The observation is an aggregated subquery because a join would
    // repeat the title for each observation.
    Q_TituloReceberGerado.SQL().AddStrings(
        {"SELECT T.SEQUENCIAL_TITULO_RECEBER CHAVE, T.*,",
         "       T.CODIGO_EMPRESA || ' - ' || E.RAZAO_SOCIAL EMPRESA_DESCRICAO,",
         "       T.CODIGO_EMPRESA_LOCAL || ' - ' || EL.RAZAO_SOCIAL LOCAL_DESCRICAO,",
         "       T.SEQUENCIAL_ESPECIE_TITULO || ' - ' || ET.DESCRICAO ESPECIE_DESCRICAO,",
         "       T.CODIGO_CLIENTE || ' - ' || C.RAZAO_SOCIAL CLIENTE_DESCRICAO,",
         "       T.CODIGO_REPRESENTANTE || ' - ' || R.RAZAO_SOCIAL AGENTE_DESCRICAO,",
         "       T.CODIGO_EMPENHO || ' - ' || EP.DESCRICAO EMPENHO_DESCRICAO,",
         "       T.ID_ESPECIE_COBRANCA || ' - ' || EC.DESCRICAO ESPECIE_COBRANCA_DESCRICAO,",
         "       T.CODIGO_BANCO || ' - ' || B.NOME BANCO_DESCRICAO,",
         "       CC.NUMERO_CONTA || ' - ' || CC.NOME CONTA_DESCRICAO,",
         "       T.CODIGO_INDICE || ' - ' || I.DESCRICAO INDICE_DESCRICAO,",
         "       TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, TRUNC(SYSDATE)) VALOR_ATUALIZADO,",
         "       CAST(NULL AS VARCHAR2(60)) OBJETO_CUSTO,",
         "       (SELECT SUBSTR(MAX(O.OBSERVACAO1), 1, 250) FROM TALVO_FIN.TITULO_RECEBER_OBSERVACAO O",
         "         WHERE O.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) OBSERVACAO",
         "  FROM TALVO_FIN.ITEM_CONVERSAO_RECEBER IC",
         "  JOIN TALVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = IC.SEQUENCIAL_TITULO_DESTINO",
         "  LEFT JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA",
         "  LEFT JOIN TALVO_FIS.EMPRESA EL ON EL.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL",
         "  LEFT JOIN TALVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO",
         "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE",
         "  LEFT JOIN TALVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE",
         "  LEFT JOIN TALVO_GER.EMPENHO EP ON EP.CODIGO_EMPENHO = T.CODIGO_EMPENHO",
         "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
         "  LEFT JOIN TALVO_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO",
         "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE",
         "  LEFT JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE",
         " WHERE IC.SEQUENCIAL_TITULO_ORIGEM = :sequencial_titulo_receber"});
    // The fields exist only once the query is open, so the display formats are applied again after
    // each opening. Columns that are absent are skipped.
    Q_TituloReceberGerado.AfterOpen = [](platform::db::Dataset& Q) {
        for (const char* c : {"VALOR", "ABATIMENTO", "DESCONTO", "MULTA"})
            if (auto* f = Q.FindField(c))
                f->DisplayFormat = ",0.00";
        if (auto* f = Q.FindField("MORA_DIARIA"))
            f->DisplayFormat = ",0.0000";
    };
    // A row here means that the title already has a stored slip: Desfaz then refuses to undo, and
    // b_imprimeClick prints that slip instead of generating another.
    Q_VerificaBoleto.SQL().AddStrings(
        {"SELECT ID_TITULO_RECEBER_BOLETO FROM TALVO_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"});
    // The created title's slip at its value, for bank collection species only.
    U_Titulo_Receber_Novo_Detalhe_Boleto::PreparaConsultasPlugBoleto(Q_ParametrosPlugBoleto, Q_Obs_Banco,
                                                                     Q_SolicitaPlugBoleto);
    // Appended to the text prepared by the call above, so that statement has to end inside its
    // WHERE clause and keep the alias E for the collection species.
    Q_ParametrosPlugBoleto.SQL().Add("   AND E.TIPO = 'CO'");
    // Binding on open means that a plain Close and Open picks up the title just created.
    // Q_TituloReceberGerado must already be open at that point, because the key is read from its
    // current row.
    Q_ParametrosPlugBoleto.BeforeOpen = [this](platform::db::Dataset&) {
        Q_ParametrosPlugBoleto.ParamByName("OPCAO_VALOR").SetAsInteger(0);
        Q_ParametrosPlugBoleto.ParamByName("DATA_BASE").SetAsDateTime(platform::text::Today());
        Q_ParametrosPlugBoleto.ParamByName("TITULO_RECEBER").SetValue(Q_TituloReceberGerado.FieldByName("CHAVE").AsVariant());
    };
    // Takes the title from the row of Q_ParametrosPlugBoleto, so that query must be opened first
    // and still be open.
    Q_SolicitaPlugBoleto.BeforeOpen = [this](platform::db::Dataset&) {
        Q_SolicitaPlugBoleto.ParamByName("TITULO_RECEBER")
            .SetValue(Q_ParametrosPlugBoleto.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsVariant());
    };
    OnShow = [this](Component* s) { FormShow(s); };
    OnClose = [this](Component*, CloseAction&) { FormClose(); };
}

// Destroys the components while the members of this class still exist. Their handlers reach those
// members through the captured this, and the base destructor runs only after the members are gone.
TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::~TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar()
{
    DestroyComponents();
}

// The origin title is whatever row the list form's query stands on at the moment of the call.
// Proposing, saving, rereading and undoing all ask again, so that row must not move while this
// window is open.
double TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Titulo() const
{
    return F_Titulo_Receber_Novo->Q_Titulo_Receber.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat();
}

// Warns, moves the focus to the field at fault if it can take it, and leaves by raising the abort
// exception. Callers rely on it not returning: edtBancoExit, for one, uses the bank record right
// after its null check.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Recusa(const std::string& Mensagem, Control& Foco)
{
    MessageDlg(Mensagem, MsgDlgType::Warning, mbOK);
    if (Foco.CanFocus())
        Foco.SetFocus();
    platform::db::Abort();
}

// Loads the window from the origin title. v_origem_processo has to be set before the window is
// shown, since the title bar is decided here and Grava later sends the same value to the database.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::FormShow(Component*)
{
    if (v_origem_processo == "S")
        Caption = "Título a Receber Detalhe - Boleto Substituto";
    // Puts the save button first and lines up the other visible buttons after it. With widths of
    // 60 and 50, the second button starts at 60 and the third at 110; hidden buttons take no
    // space.
    B_Gravar->Left = 0;
    int esquerda = B_Gravar->Width;
    for (Control* c : ToolBar1->Controls())
        if (c != B_Gravar && c->Visible) {
            c->Left = esquerda;
            esquerda += c->Width;
        }
    const Query& r = Registro();
    txtCliente->Caption = Texto(r, "CODIGO_CLIENTE") + " - " + Texto(r, "RAZAO_SOCIAL_CLIENTE");
    edtContaContabil->SetValue(Numero(r, "CODIGO_EMPENHO"));
    edtEspecieCobranca->SetValue(Numero(r, "ID_ESPECIE_COBRANCA"));
    // True when the title has no correspondent bank. Bank, account number and account key then
    // come from the title's own columns, otherwise all three from the correspondent's; mixing the
    // two sets would pair an account with a foreign bank.
    const bool correspondente = Texto(r, "BANCO_CORRESPONDENTE").empty();
    edtBanco->SetValue(Numero(r, correspondente ? "CODIGO_BANCO" : "BANCO_CORRESPONDENTE"));
    edtContaCorrente->SetValue(Numero(r, correspondente ? "NUMERO_CONTA" : "NUMERO_CONTA_CORRES"));
    v_sequencial_conta_corrente = Numero(r, correspondente ? "SEQUENCIAL_CONTA_CORRENTE" : "SEQ_CONTA_CORRESPONDENTE");
    // Both start with the loaded bank, so leaving the bank field unchanged does not replace the
    // title's account with the bank's default one.
    NewCodBanco = OldCodBanco = edtBanco->Value();
    MostraValor();
    txtDescricaoContaContabil->Caption = Texto(r, "DESCRICAO_EMPENHO");
    txtDescricaoEspecieCobranca->Caption = Texto(r, "DESCRICAO_ESPECIE_COBRANCA");
    txtDescricaoBanco->Caption = Texto(r, "NOME_BANCO");
    txtDescricaoContaCorrente->Caption = Texto(r, "NOME_CONTA_CORRENTE");
    const DateTime hoje = platform::text::DateOf(U_TALVO::DataHoraServidor());
    const DateTime vencimento = r.FieldByName("DATA_VENCIMENTO").AsDateTime();
    // An overdue title starts with today's date: if it was due five days ago, today is proposed,
    // while a future due date is kept. Today is taken from the server, so a wrong workstation
    // clock does not matter.
    edtDataVencimento->SetDate(vencimento < hoje ? hoje : vencimento);
    v_numero_titulo = PropoeNumero(Titulo());
    edtTitulo->SetText(v_numero_titulo);
    // There is nothing to inspect or print until Grava has found a created title.
    b_detalhe->Enabled = false;
    b_imprime->Enabled = false;
    B_Gravar->Enabled = true;
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::FormClose()
{
    for (Query* q : {&Q_ParametrosPlugBoleto, &Q_Obs_Banco, &Q_SolicitaPlugBoleto})
        q->Close();
}

// Item 1 shows the updated value, anything else the open value. Grava maps the same index to the
// value type it sends, so the amount shown and the amount requested must change together.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::MostraValor()
{
    const char* coluna = cxRadioGroupValor->ItemIndex() == 1 ? "VALOR_ATUALIZADO" : "VALOR_ABERTO";
    txtValor->Caption = platform::text::FormatFloat("###,###,##0.00", Numero(Registro(), coluna));
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::cxRadioGroupValorClick(Component*) { MostraValor(); }

// The parcel after the title's while a title of that number already exists for its client.
std::string TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::PropoeNumero(double SequencialTitulo)
{
    // The three fields that Q_LocalizaTitulo compares besides the number. If the title cannot be
    // read, an empty number is returned and the field is left for the user to fill.
    const auto dados = U_TALVO::RetornaRegistro("TALVO_FIN.TITULO_RECEBER",
                                                "CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO",
                                                "SEQUENCIAL_TITULO_RECEBER", "", Variant(SequencialTitulo));
    if (!dados)
        return {};
    const double empresa = dados->ParamByName("CODIGO_EMPRESA").AsFloat();
    double atual = SequencialTitulo;
    // Each round reads the number of the title at hand, adds one to its parcel and looks for a
    // title with the result. If parcel 1 leads to 2 and 2 exists, the next round starts from that
    // title and tries 3. The limit ends the search if the numbers never lead to a free one.
    for (int tentativa = 0; tentativa < 1000; ++tentativa) {
        Q_NumeroTitulo.Close();
        Q_NumeroTitulo.ParamByName("sequencial").SetAsFloat(atual);
        Q_NumeroTitulo.Open();
        NumeroTitulo partes{Texto(Q_NumeroTitulo, "PREFIXO"), Texto(Q_NumeroTitulo, "SUFIXO"),
                            Numero(Q_NumeroTitulo, "PARCELA") + 1};
        Q_NumeroTitulo.Close();
        const std::string numero = MontaNumero(partes, empresa);
        Q_LocalizaTitulo.Close();
        // Escaped because the query compares with LIKE; an underscore in a number would otherwise
        // match any character and report a free number as taken.
        Q_LocalizaTitulo.ParamByName("NUMERO_TITULO").SetAsString(LiteralLike(numero));
        Q_LocalizaTitulo.ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa);
        Q_LocalizaTitulo.ParamByName("CODIGO_CLIENTE").SetValue(dados->ParamByName("CODIGO_CLIENTE").Value());
        Q_LocalizaTitulo.ParamByName("SEQUENCIAL_ESPECIE_TITULO")
            .SetValue(dados->ParamByName("SEQUENCIAL_ESPECIE_TITULO").Value());
        Q_LocalizaTitulo.Open();
        if (Q_LocalizaTitulo.IsEmpty())
            return numero;
        // Continues from the title that holds the number, so its own prefix, suffix and parcel are
        // split in the next round.
        atual = Q_LocalizaTitulo.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat();
        Q_LocalizaTitulo.Close();
    }
    throw std::runtime_error("Não foi possível propor um número livre para o novo título.");
}

// Runs the search window and copies the column Coluna of the chosen row, counted from 1, into
// Destino. When nothing is chosen it returns false and leaves Destino untouched, so callers act
// only on a real choice.
bool TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Pesquisa(
    const std::vector<std::string>& Sql, int Coluna, NumEdit& Destino,
    const std::vector<std::pair<std::string, Variant>>& Parametros)
{
    const Variant escolhido = U_Titulo_Pagar_Detalhe_Modalidade::Controles::EscolhePesquisaGlobal(Sql, Coluna, true, Parametros);
    if (escolhido.IsNull())
        return false;
    Destino.SetValue(escolhido.AsFloat());
    return true;
}

// Searches active financial entries whose group has type R or I. With a unified chart of accounts
// the list is narrowed to entries tied to an account of the title's company that has no child
// accounts.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::btnContaContabilClick(Component*)
{
    const bool unificado = Detalhe().plano_contas_unificado == 1;
    std::vector<std::string> sql = {
        "SELECT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código\" FROM TALVO_GER.EMPENHO E",
        "  JOIN TALVO_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO",
        " WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND G.TIPO IN ('R', 'I')",
        "   AND UPPER(E.DESCRICAO) LIKE :WordSearch"};
    if (unificado)
        sql.push_back(std::string("   AND E.CODIGO_EMPENHO IN (SELECT CC.CONTA FROM TALVO_FIS.CONTA_CONTABIL CC WHERE ") +
                      kContaDaEmpresa + " AND TALVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0)");
    // Added last because the optional restriction above still belongs to the WHERE clause.
    sql.push_back(" ORDER BY 2");
    // EMPRESA is passed only in the unified case, as the parameter exists in the statement only
    // when the restriction was added.
    if (Pesquisa(sql, 2, *edtContaContabil,
                 unificado ? std::vector<std::pair<std::string, Variant>>{{"EMPRESA", Registro().FieldByName("CODIGO_EMPRESA").AsVariant()}}
                           : std::vector<std::pair<std::string, Variant>>{}))
        edtContaContabilExit(edtContaContabil);
}

// Shows the description of the code and refuses one that is inactive or not enabled for finance.
// Depending on the chart of accounts setting, the flags are read through the company's accounting
// account or directly from the entry.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtContaContabilExit(Component*)
{
    // Zero stands for "no code", so nothing is looked up or refused.
    if (edtContaContabil->Value() == 0)
        return;
    const Variant codigo(edtContaContabil->Value());
    const auto empenho = U_TALVO::RetornaRegistro("TALVO_GER.EMPENHO", "DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO",
                                                  "CODIGO_EMPENHO", "", codigo);
    txtDescricaoContaContabil->Caption = empenho ? empenho->ParamByName("DESCRICAO").AsString() : "-";
    if (Detalhe().plano_contas_unificado == 1)
        Detalhe().verifica_conta_contabil(edtContaContabil->Value());
    if (Detalhe().plano_contas_unificado != 0) {
        const Variant ativo = U_TALVO::PrimeiroValor(
            {"SELECT E.ATIVO || '|' || E.TIPO_EMPENHO_FINANCEIRO FROM TALVO_FIS.CONTA_CONTABIL CC",
             "  JOIN TALVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = CC.CONTA",
             std::string(" WHERE CC.CONTA = :CONTA AND ") + kContaDaEmpresa},
            {{"CONTA", codigo}, {"EMPRESA", Registro().FieldByName("CODIGO_EMPRESA").AsVariant()}});
        // The two flags arrive as one text: "1|1" passes, "0|1" is refused as inactive and "1|0"
        // as not financial. No matching account for the company becomes "0|0" and is refused as
        // inactive.
        const std::string estado = ativo.IsNull() ? "0|0" : ativo.AsString();
        if (estado.substr(0, 1) != "1")
            Recusa("Conta Contábil Desativada!!", *edtContaContabil);
        // Reached only when the text starts with "1", so the part after the bar can be cut out; a
        // null financial flag gives an empty part and is refused too.
        if (estado.substr(2) != "1")
            Recusa("Conta Contábil não ativada para Financeiro!!", *edtContaContabil);
        return;
    }
    if (!empenho || empenho->ParamByName("ATIVO").AsString() != "1")
        Recusa("Empenho Desativado!!", *edtContaContabil);
    if (empenho->ParamByName("TIPO_EMPENHO_FINANCEIRO").AsString() != "1")
        Recusa("Empenho não ativado para Financeiro!!", *edtContaContabil);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::btnEspecieCobrancaClick(Component*)
{
    if (Pesquisa({"SELECT ID_ESPECIE_COBRANCA \"Código\", DESCRICAO \"Descrição\" FROM TALVO_FIN.ESPECIE_COBRANCA",
                  " WHERE UPPER(DESCRICAO) LIKE :WordSearch ORDER BY 2"},
                 1, *edtEspecieCobranca))
        edtEspecieCobrancaExit(edtEspecieCobranca);
}

// A slip species of a title without correspondent bank takes the species' bank, which is then fixed.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtEspecieCobrancaExit(Component*)
{
    const bool vazia = edtEspecieCobranca->Value() == 0;
    const auto especie = vazia ? nullptr
                               : U_TALVO::RetornaRegistro("TALVO_FIN.ESPECIE_COBRANCA", "DESCRICAO, TIPO, CODIGO_BANCO",
                                                          "ID_ESPECIE_COBRANCA", "", Variant(edtEspecieCobranca->Value()));
    txtDescricaoEspecieCobranca->Caption = vazia ? "< Todos >" : especie ? especie->ParamByName("DESCRICAO").AsString() : "-";
    // The account depends on the bank, which the species may change, so it is cleared first. The
    // call to edtBancoExit below may fill it again; clearing afterwards would lose that result.
    edtContaCorrente->SetValue(0);
    txtDescricaoContaCorrente->Caption = "-";
    v_sequencial_conta_corrente = 0;
    const bool semCorrespondente =
        F_Titulo_Receber_Novo->Q_Titulo_Receber.FieldByName("BANCO_CORRESPONDENTE").IsNull();
    // All conditions are needed: the species has type CO, names a bank, and the title has no
    // correspondent bank. A correspondent bank keeps the field free for editing.
    const bool fixa = especie && especie->ParamByName("TIPO").AsString() == "CO" && semCorrespondente &&
                      !especie->ParamByName("CODIGO_BANCO").AsString().empty();
    if (fixa) {
        edtBanco->SetValue(especie->ParamByName("CODIGO_BANCO").AsFloat());
        // Assigning the value does not move the focus, so the exit and enter steps are run by
        // hand: the first loads the name and perhaps the default account by comparing with the old
        // bank, the second then makes this bank the old one. Swapped, the change would go
        // unnoticed.
        edtBancoExit(edtBanco);
        edtBancoEnter(edtBanco);
    }
    // Set in both directions, so that changing to a species without a fixed bank opens the field
    // and its search again.
    edtBanco->Enabled = !fixa;
    btnBanco->Enabled = !fixa;
    edtBanco->Color = fixa ? clBtnFace : clWindow;
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::btnBancoClick(Component*)
{
    if (Pesquisa({"SELECT NOME \"Nome\", CODIGO_BANCO \"Código\" FROM TALVO_FIN.BANCO",
                  " WHERE UPPER(NOME) LIKE :WordSearch ORDER BY 1"},
                 2, *edtBanco))
        edtBancoExit(edtBanco);
}

// Remembers the bank held on entry, which edtBancoExit needs to tell a real change from merely
// passing through the field.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtBancoEnter(Component*) { OldCodBanco = edtBanco->Value(); }

// Checks the bank and shows its name. When the setting asks for it and the bank has changed, the
// bank's default account is also loaded.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtBancoExit(Component*)
{
    NewCodBanco = edtBanco->Value();
    if (NewCodBanco == 0) {
        txtDescricaoBanco->Caption = "-";
        return;
    }
    const auto banco = U_TALVO::RetornaRegistro("TALVO_FIN.BANCO", "NOME, SEQUENCIAL_CONTA_CORRENTE", "CODIGO_BANCO", "",
                                                Variant(NewCodBanco));
    if (!banco)
        Recusa("Banco inválido! Verifique!", *edtBanco);
    txtDescricaoBanco->Caption = banco->ParamByName("NOME").AsString();
    const Variant porTitulo = U_TALVO::LeConfiguracao("conta_corrente_titulo_receber");
    // Without the setting or a change of bank the account stays as it is. If it belongs to another
    // bank, Grava refuses it later.
    if (porTitulo.IsNull() || porTitulo.AsFloat() != 1 || NewCodBanco == OldCodBanco)
        return;
    // Reads key, number and name of the default account in one value. RESTRINGE set to 0 switches
    // off the company condition; 1 accepts only accounts of the title's local company and its
    // branches, so a default account outside them is ignored.
    const Variant conta = U_TALVO::PrimeiroValor(
        {"SELECT CC.SEQUENCIAL_CONTA_CORRENTE || '|' || CC.NUMERO_CONTA || '|' || CC.NOME FROM TALVO_FIN.BANCO B",
         "  JOIN TALVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE",
         " WHERE B.CODIGO_BANCO = :BANCO", kEmpresaLocal},
        {{"BANCO", Variant(NewCodBanco)}, {"RESTRINGE", Variant(Detalhe().nUtilizaEmpresaLocal == 1 ? 1 : 0)},
         {"EMPRESA_LOCAL", Registro().FieldByName("CODIGO_EMPRESA_LOCAL").AsVariant()}});
    if (conta.IsNull())
        return;
    // "57|12345|Name" gives key 57, number 12345 and the name. An account without a number gives
    // an empty second part and is not used.
    const auto partes = platform::text::Split(conta.AsString(), "|");
    if (partes.size() < 3 || partes[1].empty())
        return;
    v_sequencial_conta_corrente = platform::text::StrToFloatDef(partes[0], 0);
    edtContaCorrente->SetValue(platform::text::StrToFloatDef(partes[1], 0));
    txtDescricaoContaCorrente->Caption = partes[2];
}

// Picks an account of the current bank by its key, since a number may be shared by several
// accounts. Unlike the other searches it does not call the exit handler: for a shared number that
// would find several accounts again and reopen this search.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::btnContaCorrenteClick(Component*)
{
    // Serves only as a place for the chosen key, because Pesquisa writes into a numeric edit; it
    // is never part of the window.
    NumEdit escolha(nullptr, "escolha");
    const bool escolheu = Pesquisa(
        {"SELECT CC.NUMERO_CONTA \"Conta\", CC.NOME \"Nome\", CC.CODIGO_BANCO \"Banco\", CC.AGENCIA \"Agência\",",
         "       CC.SEQUENCIAL_CONTA_CORRENTE \"ID\"",
         "  FROM TALVO_FIN.CONTA_CORRENTE CC WHERE CC.CODIGO_BANCO = :BANCO AND UPPER(CC.NOME) LIKE :WordSearch",
         kEmpresaLocal, " ORDER BY 2"},
        5, escolha,
        {{"BANCO", Variant(edtBanco->Value())}, {"RESTRINGE", Variant(Detalhe().nUtilizaEmpresaLocal == 1 ? 1 : 0)},
         {"EMPRESA_LOCAL", Registro().FieldByName("CODIGO_EMPRESA_LOCAL").AsVariant()}});
    // Cancelling clears number, name and key together, so no old key stays behind a field that
    // shows nothing.
    if (!escolheu) {
        edtContaCorrente->SetValue(0);
        txtDescricaoContaCorrente->Caption = "-";
        v_sequencial_conta_corrente = 0;
        return;
    }
    const auto conta = U_TALVO::RetornaRegistro("TALVO_FIN.CONTA_CORRENTE", "NUMERO_CONTA, NOME",
                                                "SEQUENCIAL_CONTA_CORRENTE", "", Variant(escolha.Value()));
    v_sequencial_conta_corrente = escolha.Value();
    edtContaCorrente->SetValue(conta ? platform::text::StrToFloatDef(conta->ParamByName("NUMERO_CONTA").AsString(), 0) : 0);
    txtDescricaoContaCorrente->Caption = conta ? conta->ParamByName("NOME").AsString() : "-";
}

// An account number held by several accounts of the bank is chosen in the search.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtContaCorrenteExit(Component*)
{
    // Key and description follow the number: an empty field must not leave the key of an earlier
    // account for Grava to send.
    if (edtContaCorrente->Value() == 0) {
        v_sequencial_conta_corrente = 0;
        txtDescricaoContaCorrente->Caption = "-";
        return;
    }
    try {
        Query contas(nullptr, "Q_ContasNumero", "Data_Base");
        // The stored number is compared as a number, so accounts saved as "00123" and "123" both
        // answer to 123. This is one way for a typed number to have more than one match.
        contas.SQL().AddStrings({"SELECT CC.SEQUENCIAL_CONTA_CORRENTE, CC.NOME FROM TALVO_FIN.CONTA_CORRENTE CC",
                                 " WHERE CC.CODIGO_BANCO = :BANCO AND TO_NUMBER(CC.NUMERO_CONTA) = :NUMERO", kEmpresaLocal});
        contas.ParamByName("BANCO").SetAsFloat(edtBanco->Value());
        contas.ParamByName("NUMERO").SetAsFloat(edtContaCorrente->Value());
        contas.ParamByName("RESTRINGE").SetAsInteger(Detalhe().nUtilizaEmpresaLocal == 1 ? 1 : 0);
        contas.ParamByName("EMPRESA_LOCAL").SetValue(Registro().FieldByName("CODIGO_EMPRESA_LOCAL").AsVariant());
        contas.Open();
        // A single match sets the key, and no match sets it to 0, which leaves the typed number in
        // place but without an account behind it.
        if (contas.RecordCount() < 2) {
            v_sequencial_conta_corrente = contas.IsEmpty() ? 0 : contas.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsFloat();
            txtDescricaoContaCorrente->Caption = contas.IsEmpty() ? "-" : contas.FieldByName("NOME").AsString();
            return;
        }
        MessageDlg("Existem várias contas correntes com o número informado..\n Informe a conta corrente desejada na "
                   "pesquisa a seguir!",
                   MsgDlgType::Warning, mbOK);
        btnContaCorrenteClick(btnContaCorrente);
    } catch (const platform::db::EAbort&) {
        // An abort is a deliberate stop and has to reach the caller; the general handler below
        // would swallow it and clear the account instead.
        throw;
    } catch (const std::exception&) {
        // Any other failure, such as an account number that cannot be converted to a number, is
        // treated as no account found.
        edtContaCorrente->SetValue(0);
        v_sequencial_conta_corrente = 0;
        txtDescricaoContaCorrente->Caption = "-";
    }
}

// Closes first so that the query runs again with the current origin title. Creation, undo, details
// and printing all call it before they use the created title.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::ReabreGerado()
{
    Q_TituloReceberGerado.Close();
    Q_TituloReceberGerado.ParamByName("sequencial_titulo_receber").SetAsFloat(Titulo());
    Q_TituloReceberGerado.Open();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::B_GravarClick(Component*)
{
    if (B_Gravar->Caption == "&Gravar")
        Grava();
    else
        Desfaz();
}

// Checks bank and account once more, because a search or a change of bank may have left a pair
// that does not fit, then has the database create the title and turns the save button into an undo
// button.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Grava()
{
    if (U_TALVO::RetornaCampo("TALVO_FIN.BANCO", "CODIGO_BANCO", "CODIGO_BANCO", "", Variant(edtBanco->Value())).IsNull())
        Recusa("Banco inválido! Verifique!", *edtBanco);
    // MAX makes the query return a row even without a match, with null as the answer. The bank is
    // compared through the account's branch, so a key of 0 or an account of another bank ends in
    // the refusal below.
    const Variant conta = U_TALVO::PrimeiroValor(
        {"SELECT MAX(CC.SEQUENCIAL_CONTA_CORRENTE) FROM TALVO_FIN.CONTA_CORRENTE CC",
         "  JOIN TALVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA",
         " WHERE CC.SEQUENCIAL_CONTA_CORRENTE = :CONTA AND A.CODIGO_BANCO = :BANCO", kEmpresaLocal},
        {{"CONTA", Variant(v_sequencial_conta_corrente)}, {"BANCO", Variant(edtBanco->Value())},
         {"RESTRINGE", Variant(Detalhe().nUtilizaEmpresaLocal == 1 ? 1 : 0)},
         {"EMPRESA_LOCAL", Registro().FieldByName("CODIGO_EMPRESA_LOCAL").AsVariant()}});
    if (conta.IsNull())
        Recusa("Número da conta inválido ou não pertence ao Banco! Verifique!", *edtContaCorrente);
    Query bloco(nullptr, "Q_GeraComplementar", "Data_Base");
    // The block commits itself, so the title is permanent once ExecSQL returns and can be
    // withdrawn only through Desfaz. An error raised by the procedure skips the commit.
    bloco.SQL().AddStrings({"begin",
                            "  talvo_fin.pkg_titulo_receber.gera_titulo_complementar(:p_sequencial_titulo_receber,",
                            "    :p_numero_titulo, :p_conta_contabil, :p_especie_cobranca, :p_banco, :p_conta_corrente,",
                            "    :p_data_vencimento, :p_origem_processo, :p_tipo_valor);",
                            "  commit;",
                            "end;"});
    bloco.ParamByName("p_sequencial_titulo_receber").SetAsFloat(Titulo());
    bloco.ParamByName("p_numero_titulo").SetAsString(edtTitulo->Text());
    bloco.ParamByName("p_conta_contabil").SetAsFloat(edtContaContabil->Value());
    bloco.ParamByName("p_especie_cobranca").SetAsFloat(edtEspecieCobranca->Value());
    bloco.ParamByName("p_banco").SetAsFloat(edtBanco->Value());
    bloco.ParamByName("p_conta_corrente").SetAsFloat(v_sequencial_conta_corrente);
    bloco.ParamByName("p_data_vencimento").SetAsDateTime(edtDataVencimento->Date());
    bloco.ParamByName("p_origem_processo").SetAsString(v_origem_processo);
    // VT goes with item 1, the updated value, and VA with item 0, the open value.
    bloco.ParamByName("p_tipo_valor").SetAsString(cxRadioGroupValor->ItemIndex() == 1 ? "VT" : "VA");
    bloco.ExecSQL();
    ReabreGerado();
    // The outcome is judged by what the database now holds. If no title is found for the origin,
    // the buttons stay as they were and no success is announced.
    if (Q_TituloReceberGerado.IsEmpty())
        return;
    MessageDlg("Conversão realizada com sucesso! Gerado a Chave " + Q_TituloReceberGerado.FieldByName("CHAVE").AsString(),
               MsgDlgType::Information, mbOK);
    B_Gravar->Caption = "&Desfazer";
    b_detalhe->Enabled = true;
    b_imprime->Enabled = true;
}

// Removes the created title after confirmation, provided that no slip is stored for it, and
// returns the window to its state before saving.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Desfaz()
{
    if (MessageDlg("Deseja realmente desfazer a Conversão do Título?", MsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    // The created title is read anew, because the slip check needs its key while the deletion
    // further down is given the origin title's key.
    ReabreGerado();
    Q_VerificaBoleto.Close();
    Q_VerificaBoleto.ParamByName("TITULO").SetValue(Q_TituloReceberGerado.FieldByName("CHAVE").AsVariant());
    Q_VerificaBoleto.Open();
    const bool impresso = !Q_VerificaBoleto.IsEmpty();
    Q_VerificaBoleto.Close();
    if (impresso) {
        MessageDlg("Operação não permitida o boleto já foi impresso!", MsgDlgType::Error, mbOK);
        return;
    }
    Query bloco(nullptr, "Q_ExcluiComplementar", "Data_Base");
    bloco.SQL().AddStrings({"begin", "  talvo_fin.pkg_titulo_receber.exclui_titulo_complementar(:p_sequencial_titulo_receber);",
                            "  commit;", "end;"});
    bloco.ParamByName("p_sequencial_titulo_receber").SetAsFloat(Titulo());
    bloco.ExecSQL();
    ReabreGerado();
    // A title that is still found means nothing was undone, so the caption must keep offering the
    // undo.
    if (!Q_TituloReceberGerado.IsEmpty())
        return;
    MessageDlg("Conversão desfeita com sucesso!", MsgDlgType::Information, mbOK);
    B_Gravar->Caption = "&Gravar";
    b_detalhe->Enabled = false;
    b_imprime->Enabled = false;
}

// Rereads the title first, so the window shows its current values and not those from the time of
// saving.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::b_detalheClick(Component*)
{
    ReabreGerado();
    const Owned<TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza> detalhes(
        Create<TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza>(this, DS_TituloReceberGerado));
    detalhes->ShowModal();
}

// The created title's slip: the stored one, the service's, or a new one through the print dialog.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::b_imprimeClick(Component*)
{
    // This query belongs to the detail form. It is reopened for the title's company because the
    // discount setting read near the end comes from it.
    Detalhe().Q_ParametrosVenda.Close();
    Detalhe().Q_ParametrosVenda.ParamByName("CODIGO_EMPRESA").SetValue(Registro().FieldByName("CODIGO_EMPRESA").AsVariant());
    Detalhe().Q_ParametrosVenda.Open();
    ReabreGerado();
    const double criado = Q_TituloReceberGerado.FieldByName("CHAVE").AsFloat();
    Q_VerificaBoleto.Close();
    Q_VerificaBoleto.ParamByName("TITULO").SetAsFloat(criado);
    Q_VerificaBoleto.Open();
    const bool armazenado = !Q_VerificaBoleto.IsEmpty();
    Q_VerificaBoleto.Close();
    // Two accounts are distinguished: the title's own one decides how a stored slip is printed,
    // while a new slip uses the correspondent account when there is one.
    const double propria = Q_TituloReceberGerado.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsFloat();
    const double conta = Q_TituloReceberGerado.FieldByName("SEQ_CONTA_CORRESPONDENTE").IsNull()
                             ? propria
                             : Q_TituloReceberGerado.FieldByName("SEQ_CONTA_CORRESPONDENTE").AsFloat();
    if (armazenado) {
        // the stored slip goes the way of the title's own account
        const Variant tipo = U_TALVO::RetornaCampo("TALVO_FIN.CONTA_CORRENTE", "TIPO_REMESSA", "SEQUENCIAL_CONTA_CORRENTE",
                                                   "", Variant(propria));
        const std::string remessa = tipo.IsNull() ? "" : platform::text::Trim(tipo.AsString());
        // Any remittance type other than PM and PA, including none at all, prints the stored slip
        // directly. Those two go through the registration service.
        if (remessa != "PM" && remessa != "PA") {
            const Owned<TF_eDocImpressaoBoleto> geracao(Create<TF_eDocImpressaoBoleto>(this));
            geracao->Empresa = F_Titulo_Receber_Novo->Q_Titulo_Receber.FieldByName("CODIGO_EMPRESA").AsFloat();
            geracao->ImprimeBoletoGerado(criado, true);
            return;
        }
        // The order matters: the bank observation refers to the current row of the slip data, so
        // the slip data must be open first.
        for (Query* q : {&Q_ParametrosPlugBoleto, &Q_Obs_Banco}) {
            q->Close();
            q->Open();
        }
        U_PlugBoleto::IncluirBoletosPlugBoleto(Q_ParametrosPlugBoleto, Q_Obs_Banco, nullptr);
        // Opened only after the slip has been sent to the service, and while the slip data is
        // still open, since its title parameter is read from there.
        Q_SolicitaPlugBoleto.Close();
        Q_SolicitaPlugBoleto.Open();
        U_PlugBoleto::ImprimirBoletosPlugBoleto(Q_SolicitaPlugBoleto, "Print", "", nullptr);
        return;
    }
    const std::string numeroConta =
        U_TALVO::RetornaCampo("TALVO_FIN.CONTA_CORRENTE", "NUMERO_CONTA", "SEQUENCIAL_CONTA_CORRENTE", "", Variant(conta))
            .AsString();
    F_Titulo_Receber_Novo_Detalhe_Boleto = Create<TF_Titulo_Receber_Novo_Detalhe_Boleto>(this);
    // Holds the dialog for the rest of this method, so the return below needs no cleanup of its
    // own.
    const Owned<TF_Titulo_Receber_Novo_Detalhe_Boleto> dialogo(F_Titulo_Receber_Novo_Detalhe_Boleto.get());
    // Without approval of this account and species for slips the method ends here and the dialog
    // is never shown.
    if (!U_TALVO::BoletoHomologado(numeroConta, true, conta, Q_TituloReceberGerado.FieldByName("ID_ESPECIE_COBRANCA").AsFloat()))
        return;
    dialogo->setSequencialTitulo(criado);
    const auto& desconto = Detalhe().Q_ParametrosVenda.FieldByName("DESCONTO_ABATIMENTO_BOLETO");
    // Only an explicit 1 enables the choice of document value; a null setting counts as disabled.
    // Both calls come before ShowModal, which does not return until the dialog closes.
    dialogo->habilitaOpcaoValorDocumento(!desconto.IsNull() && desconto.AsInteger() == 1);
    dialogo->ShowModal();
}
