/*
 * Builds and runs the entry form for one receivable title, editing in place the row of the list
 * form's own query. The constructor lays out fields and tabs and prepares the SQL of the side
 * queries; FormShow then opens them for the title, reruns several field rules and decides what is
 * locked, while some tabs load their data when they are selected. Most rules run when an edit is
 * left: they look up names, write them to the title row, and refuse a bad value with a message and
 * an abort that also stops the caller. Comments and observations live in their own queries with
 * cached updates, tied to the title by its CHAVE. On closing, flags set during the session tell
 * the list whether to search again.
 */
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"

#include "core/C_Global_Form.h"
#include "core/C_PesquisaGlobal.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Validacoes.h"
#include "finance/U_Acompanhamento_Titulo_Receber.h"
#include "finance/U_GerarParcelasContasReceber.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Serasa.h"
#include "platform/db/Errors.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <tuple>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

ComponentRef<TF_Titulo_Receber_Novo_Detalhe> F_Titulo_Receber_Novo_Detalhe;

namespace U_Titulo_Receber_Novo_Detalhe {

// METODO_C works in opposite directions for the two charges: it takes Mora as a ready amount but
// Multa as a rate on Valor, and another setting, or none, does the reverse. With Valor 1000, Mora
// 2 and Multa 10, METODO_C in both gives 2 a day and a fine of 100; METODO_C in neither gives 20 a
// day and a fine of 10. The comparison ignores letter case.
MoraMulta CalculaMoraMulta(double Valor, double Mora, double Multa, const std::string& CalculoMora,
                           const std::string& CalculoMulta)
{
    const bool moraC = platform::text::UpperCase(CalculoMora) == "METODO_C";
    const bool multaC = platform::text::UpperCase(CalculoMulta) == "METODO_C";
    auto percentual = [Valor](double Taxa) { return platform::text::PercentOf(Valor, Taxa); };
    return {moraC ? Mora : percentual(Mora), multaC ? percentual(Multa) : Multa};
}

// Two independent routes, one of which is enough: the author deletes under the first permission, a
// billing user under the second. An author who is not a billing user gains nothing from
// PermiteOutros, while a billing user under PermiteOutros may delete a comment whoever wrote it,
// his own included.
bool PodeExcluirComentario(bool PermiteUsuario, bool PermiteOutros, bool Autor, bool UsuarioCobranca)
{
    return (PermiteUsuario && Autor) || (PermiteOutros && UsuarioCobranca);
}

void Posiciona(platform::ui::Control* c, int l, int t, int w, int h)
{
    c->Left = l;
    c->Top = t;
    c->Width = w;
    c->Height = h;
}

}

using namespace U_Titulo_Receber_Novo_Detalhe;
using U_Titulo_Receber_Novo::kOrigens;

namespace {

// Reads a missing value as 0, so flags, codes and parameters can be compared without a null check
// first. The cost is that a stored 0 and a null look the same to the callers.
double Num(const Variant& v) { return v.IsNull() || v.IsEmpty() ? 0 : v.AsFloat(); }

// A hidden form (the list's post without the record form) takes no focus.
void Foca(Control* Foco)
{
    if (Foco->Showing() && Foco->CanFocus())
        Foco->SetFocus();
}

// Does not return: the abort raised at the end unwinds the handler that called it, so callers put
// no return after a refusal and what follows them is skipped. The message and the focus come first
// because nothing after the abort would run. FormShow catches this exception around the commitment
// check so that the form still opens.
void Refusa(const std::string& Mensagem, MsgDlgType Tipo, Control* Foco)
{
    MessageDlg(Mensagem, Tipo, mbOK);
    Foca(Foco);
    platform::db::Abort();
}

// A setting without a value becomes an empty string, which CalculaMoraMulta then treats like a
// method other than METODO_C.
std::string Config(const char* coluna)
{
    const Variant v = U_TALVO::LeConfiguracao(coluna);
    return v.IsNull() ? std::string() : v.AsString();
}

}

TF_Titulo_Receber_Novo_Detalhe::TF_Titulo_Receber_Novo_Detalhe(Component* AOwner, TF_Titulo_Receber_Novo& ALista,
                                                               std::string AName)
    : TF_DetailGrid2(AOwner, std::move(AName)), Lista(ALista)
{
    Caption = "Detalhes do Título a Receber";
    Width = 900;
    Height = 720;
    // The handlers here are lambdas that capture this, so they may run only while the form lives;
    // the destructor takes the components down before the form's own members.
    b_parcela = CriaBotaoBarra(*this, ToolBar1, "b_parcela", "G&erar Parcelas", "Gera as parcelas do Título", 110);
    b_parcela->OnClick = [this](Component* s) { b_parcelaClick(s); };
    PageControl1 = new PageControl(this, "PageControl1", this);
    PageControl1->Align = AlignMode::Client;
    TS_Documento = new TabSheet(this, "TS_Documento", PageControl1);
    TS_Documento->Caption = "Documento";
    // The lambdas below hold topo and esquerda by reference, so the order of the calls is the
    // layout: campo() places a row at the current position and moves topo down by 26. Inserting or
    // moving a call shifts the rows after it in the same column.
    int topo = 8;
    int esquerda = 8;
    auto rotulo = [&](const std::string& nome, const char* legenda) {
        auto* l = new Label(this, nome, TS_Documento);
        l->Caption = legenda;
        Posiciona(l, esquerda, topo + 3, 130, 13);
        return l;
    };
    // The label is named after the column, not after the edit, and the FindComponent calls below
    // rely on it: Label_Empenho is found as Label_CODIGO_EMPENHO. Renaming a column here without
    // its lookup would leave that label pointer without its label.
    auto campo = [&](const char* nome, const char* legenda, const char* coluna, int largura = 150) {
        rotulo(std::string("Label_") + coluna, legenda);
        auto* e = new DBEdit(this, nome, TS_Documento);
        e->SetDataSource(&Lista.DS_Titulo_Receber);
        e->SetDataField(coluna);
        Posiciona(e, esquerda + 130, topo, largura, 21);
        e->TabStop = true;
        topo += 26;
        return e;
    };
    DBE_Empresa_Local = campo("DBE_Empresa_Local", "Local", "CODIGO_EMPRESA_LOCAL", 60);
    DBE_Empresa_Local->OnExit = [this](Component* s) { DBEdit11Exit(s); };
    DBE_Empresa = campo("DBE_Empresa", "Empresa", "CODIGO_EMPRESA", 60);
    DBE_Empresa->OnExit = [this](Component* s) { DBEdit30Exit(s); };
    DBE_Especie = campo("DBE_Especie", "Espécie", "CODIGO_ESPECIE", 60);
    DBE_Especie->OnExit = [this](Component* s) { DBEdit12Exit(s); };
    DBE_Numero_Titulo = campo("DBE_Numero_Titulo", "Número Título", "NUMERO_TITULO");
    DBE_Cliente = campo("DBE_Cliente", "Cliente", "CODIGO_CLIENTE", 80);
    // campo() has already moved topo on, so a control beside the row just made subtracts from it.
    // The customer is the fifth row: its edit sits at 8 + 4 * 26 = 112, topo is then 138, and 138
    // - 23 = 115 puts the name 3 pixels below the top of the edit, level with the labels. Buttons
    // use topo - 26 to match the edit exactly.
    DBT_Cliente = new DBText(this, "DBT_Cliente", TS_Documento);
    DBT_Cliente->SetDataSource(&Lista.DS_Titulo_Receber);
    DBT_Cliente->SetDataField("RAZAO_SOCIAL_CLIENTE");
    Posiciona(DBT_Cliente, esquerda + 240, topo - 23, 200, 13);
    Label_CNPJ_Cliente = new Label(this, "Label_CNPJ_Cliente", TS_Documento);
    Posiciona(Label_CNPJ_Cliente, esquerda + 450, topo - 23, 120, 13);
    DBE_Cliente->OnExit = [this](Component* s) { DBEdit2Exit(s); };
    edtCedente = campo("edtCedente", "Cedente", "CODIGO_CEDENTE", 80);
    edtCedente->OnExit = [this](Component* s) { edtCedenteExit(s); };
    btnCedente = new SpeedButton(this, "btnCedente", TS_Documento);
    btnCedente->Caption = "...";
    Posiciona(btnCedente, esquerda + 212, topo - 26, 22, 21);
    btnCedente->OnClick = [this](Component* s) { btnCedenteClick(s); };
    DBT_Cedente = new DBText(this, "DBT_Cedente", TS_Documento);
    DBT_Cedente->SetDataSource(&Lista.DS_Titulo_Receber);
    DBT_Cedente->SetDataField("RAZAO_SOCIAL_CEDENTE");
    Posiciona(DBT_Cedente, esquerda + 240, topo - 23, 300, 13);
    DBE_Emitente = campo("DBE_Emitente", "Emitente", "CODIGO_CLIENTE_EMITENTE", 80);
    DBE_Emitente->OnExit = [this](Component* s) { DBEdit14Exit(s); };
    DBE_Representante = campo("DBE_Representante", "Agente Venda", "CODIGO_REPRESENTANTE", 80);
    DBE_Representante->OnExit = [this](Component* s) { DBEdit16Exit(s); };
    DBE_Empenho = campo("DBE_Empenho", "Empenho", "CODIGO_EMPENHO", 80);
    DBE_Empenho->OnExit = [this](Component* s) { DBEdit3Exit(s); };
    Label_Empenho = static_cast<Label*>(FindComponent("Label_CODIGO_EMPENHO"));
    DBE_Objeto_Custo = campo("DBE_Objeto_Custo", "Objeto Custo", "CODIGO_OBJETO_CUSTO", 80);
    DBE_Objeto_Custo->OnExit = [this](Component* s) { DBEdit15Exit(s); };
    Label_Objeto_Custo = static_cast<Label*>(FindComponent("Label_CODIGO_OBJETO_CUSTO"));
    DBT_Objeto_Custo = new DBText(this, "DBT_Objeto_Custo", TS_Documento);
    DBT_Objeto_Custo->SetDataSource(&Lista.DS_Titulo_Receber);
    DBT_Objeto_Custo->SetDataField("DESCRICAO_OBJETO_CUSTO");
    Posiciona(DBT_Objeto_Custo, esquerda + 240, topo - 23, 200, 13);
    DBE_Especie_Cobranca = campo("DBE_Especie_Cobranca", "Espécie Cobrança", "ID_ESPECIE_COBRANCA", 80);
    DBE_Especie_Cobranca->OnExit = [this](Component* s) { DBEdit8Exit(s); };
    DBE_Banco = campo("DBE_Banco", "Banco", "CODIGO_BANCO", 60);
    DBE_Banco->OnEnter = [this](Component* s) { DBEdit27Enter(s); };
    DBE_Banco->OnExit = [this](Component* s) { DBEdit27Exit(s); };
    DBE_Conta = campo("DBE_Conta", "Conta Corrente", "NUMERO_CONTA", 100);
    DBE_Conta->OnChange = [this](Component* s) { DBEdit17Change(s); };
    DBE_Conta->OnExit = [this](Component* s) { DBEdit17Exit(s); };
    Label_Numero_Conta = static_cast<Label*>(FindComponent("Label_NUMERO_CONTA"));
    Label_Conta = new Label(this, "Label_Nome_Conta", TS_Documento);
    Posiciona(Label_Conta, esquerda + 260, topo - 23, 200, 13);
    DBE_Nota_Saida = campo("DBE_Nota_Saida", "Nota Saída", "NOTA_SAIDA", 80);
    DBE_Especie_Nota = campo("DBE_Especie_Nota", "Espécie", "ESPECIE_NOTA", 40);
    DBE_Serie_Nota = campo("DBE_Serie_Nota", "Série", "SERIE_NOTA", 40);
    // The invoice's edits share the account edit's handlers.
    for (DBEdit* e : {DBE_Nota_Saida, DBE_Especie_Nota, DBE_Serie_Nota}) {
        e->ReadOnly = true;
        e->OnChange = [this](Component* s) { DBEdit17Change(s); };
        e->OnExit = [this](Component* s) { DBEdit17Exit(s); };
    }
    // Holds the correspondent's bank and account, two rows of 26 that take up the 52 added to topo
    // below. The space stays reserved while the panel is hidden; FormShow shows it when the title
    // has a correspondent account.
    Panel8 = new Panel(this, "Panel8", TS_Documento);
    Posiciona(Panel8, esquerda, topo, 520, 52);
    Panel8->Visible = false;
    // Unlike campo(), these rows are placed relative to Panel8 and given their offset directly, so
    // they leave topo alone. They are read-only because the values are written by
    // ConfereContaCorrente and not typed.
    auto correspondente = [&](const char* nome, const char* legenda, const char* coluna, const char* texto,
                              const char* nomeColuna, int linha) {
        auto* l = new Label(this, std::string("Label_") + coluna, Panel8);
        l->Caption = legenda;
        Posiciona(l, 0, linha + 3, 130, 13);
        auto* e = new DBEdit(this, nome, Panel8);
        e->SetDataSource(&Lista.DS_Titulo_Receber);
        e->SetDataField(coluna);
        e->ReadOnly = true;
        Posiciona(e, 130, linha, 100, 21);
        auto* t = new DBText(this, texto, Panel8);
        t->SetDataSource(&Lista.DS_Titulo_Receber);
        t->SetDataField(nomeColuna);
        Posiciona(t, 240, linha + 3, 270, 13);
        return std::pair{e, t};
    };
    std::tie(DBE_Banco_Correspondente, DBT_Banco_Correspondente) =
        correspondente("DBE_Banco_Correspondente", "Banco Correspondente", "BANCO_CORRESPONDENTE",
                       "DBT_Banco_Correspondente", "NOME_BANCO_CORRESPONDENTE", 0);
    std::tie(DBE_Conta_Correspondente, DBT_Conta_Correspondente) =
        correspondente("DBE_Conta_Correspondente", "Conta Correspondente", "NUMERO_CONTA_CORRES",
                       "DBT_Conta_Correspondente", "NOME_CONTA_CORRES", 26);
    topo += 52;
    CriaNotaEntrada(esquerda, topo);
    CriaDocumentoOrigem();
    // Starts the second column: the same lambdas now place their rows from x = 400 and from the
    // top again, since they see these variables and not copies.
    esquerda = 400;
    topo = 8;
    DBE_Data_Emissao = campo("DBE_Data_Emissao", "Emissão", "DATA_EMISSAO", 90);
    Label_Emissao = static_cast<Label*>(FindComponent("Label_DATA_EMISSAO"));
    DBE_Data_Vencimento_Original = campo("DBE_Data_Vencimento_Original", "Vencimento Original",
                                         "DATA_VENCIMENTO_ORIGINAL", 90);
    DBE_Data_Vencimento_Original->OnExit = [this](Component* s) { DBE_Data_Vencimento_OriginalExit(s); };
    DBE_Data_Vencimento = campo("DBE_Data_Vencimento", "Vencimento", "DATA_VENCIMENTO", 90);
    DBE_Indice = campo("DBE_Indice", "Moeda", "CODIGO_INDICE", 60);
    DBE_Indice->OnExit = [this](Component* s) { DBEdit13Exit(s); };
    DBE_Cotacao_Dia = campo("DBE_Cotacao_Dia", "Cotação Dia", "COTACAO_DIA", 90);
    DBE_Cotacao_Dia->ReadOnly = true;
    Label_Cotacao_Dia = static_cast<Label*>(FindComponent("Label_COTACAO_DIA"));
    DBE_Cotacao_Emissao = campo("DBE_Cotacao_Emissao", "Cotação Dia Emissão", "COTACAO_EMISSAO", 150);
    DBE_Cotacao_Emissao->ReadOnly = true;
    DBE_Valor = campo("DBE_Valor", "Valor", "VALOR", 100);
    DBE_Valor->OnExit = [this](Component* s) { DBEdit4Exit(s); };
    DBE_Multa = campo("DBE_Multa", "Multa", "MULTA", 80);
    DBE_Mora_Diaria = campo("DBE_Mora_Diaria", "Mora Diária", "MORA_DIARIA", 80);
    DBE_Desconto = campo("DBE_Desconto", "Desconto", "DESCONTO", 80);
    DBE_Desconto->OnEnter = [this](Component* s) { DBEdit7Enter(s); };
    DBE_Desconto->OnExit = [this](Component* s) { DBEdit7Exit(s); };
    DBE_Data_Desconto = campo("DBE_Data_Desconto", "% até", "DATA_DESCONTO", 90);
    DBE_Despesas = campo("DBE_Despesas", "Despesas", "DESPESAS", 80);
    DBE_Valor_Fechamento_Cambio = campo("DBE_Valor_Fechamento_Cambio", "Fechamento Câmbio", "VALOR_FECHAMENTO_CAMBIO", 80);
    DBE_Valor_Fechamento_Cambio->OnExit = [this](Component* s) { DBEdit7Exit(s); };
    DBE_Data_Fechamento_Cambio = campo("DBE_Data_Fechamento_Cambio", "Data Fechamento Câmbio", "DATA_FECHAMENTO_CAMBIO", 90);
    // Placed from the edit's own position instead of topo, so it can be called after the row is
    // finished and still stand 4 pixels to its right.
    auto moeda = [&](const char* nome, DBEdit* e) {
        auto* t = new DBText(this, nome, TS_Documento);
        t->SetDataSource(&Lista.DS_Titulo_Receber);
        t->SetDataField("CIFRA_MOEDA_NACIONAL");
        Posiciona(t, e->Left + e->Width + 4, e->Top + 3, 30, 13);
        return t;
    };
    DBE_Abatimento = campo("DBE_Abatimento", "Abatimento", "ABATIMENTO", 100);
    DBE_Abatimento->ReadOnly = true;
    DBTextMoeda1 = moeda("DBTextMoeda1", DBE_Abatimento);
    DBE_Valor_Atualizado = campo("DBE_Valor_Atualizado", "Valor Atualizado", "VALOR_ATUALIZADO", 100);
    DBE_Valor_Atualizado->ReadOnly = true;
    DBTextMoeda2 = moeda("DBTextMoeda2", DBE_Valor_Atualizado);
    DBE_Numero_Titulo_Banco = campo("DBE_Numero_Titulo_Banco", "Nº Título Banco", "NUMERO_TITULO_BANCO", 120);
    DBE_Numero_Titulo_Banco->Enabled = false;
    DBE_Nosso_Numero_Correspondente = campo("DBE_Nosso_Numero_Correspondente", "Nº Título Banco Correspondente",
                                            "NOSSO_NUMERO_BCOCORRESPONDENTE", 120);
    DBE_Nosso_Numero_Correspondente->ReadOnly = true;
    DBE_Data_Baixa_Perda = campo("DBE_Data_Baixa_Perda", "Data Baixa Perda", "DATA_BAIXA_PERDA", 90);
    DBE_Data_Baixa_Perda->ReadOnly = true;
    rotulo("Label_OBSERVACAO", "Observação");
    DBM_Observacao = new DBMemo(this, "DBM_Observacao", TS_Documento);
    DBM_Observacao->SetDataSource(&Lista.DS_Titulo_Receber);
    DBM_Observacao->SetDataField("OBSERVACAO");
    Posiciona(DBM_Observacao, esquerda + 130, topo, 220, 60);
    // The row's origin shows on its item; the user's choice writes it and runs the origin rule.
    RG_Origem = new DBRadioGroup(this, "RG_Origem", TS_Documento);
    RG_Origem->Caption = "Origem";
    RG_Origem->Items = {"Diversos", "Previsões", "Faturamento", "Contrato", "Adiantamento", "Conversão"};
    // Turns each character of kOrigens into a one-letter value for the item at the same index, so
    // the captions above must stay in the order of those characters. A change in one list without
    // the other would write the wrong origin to the title.
    for (const char* c = kOrigens; *c; ++c)
        RG_Origem->Values.emplace_back(1, *c);
    // The extra item goes in at index 5 in both lists, before "Conversão", which keeps captions
    // and values paired. Index 5 therefore means a different origin depending on this setting,
    // which is why code should go through OrigemItem() and not compare item numbers.
    if (Num(U_TALVO::LeConfiguracao("UTILIZA_ACADEMICO")) == 1) {
        RG_Origem->Items.insert(RG_Origem->Items.begin() + 5, "Mensalidades");
        RG_Origem->Values.insert(RG_Origem->Values.begin() + 5, "M");
    }
    RG_Origem->SetDataSource(&Lista.DS_Titulo_Receber);
    RG_Origem->SetDataField("ORIGEM");
    RG_Origem->Columns = 4;
    Posiciona(RG_Origem, 8, 570, 430, 60);
    RG_Origem->OnClick = [this](Component* s) { RG_OrigemClick(s); };
    CriaPesquisas();
    for (Control* c : std::initializer_list<Control*>{DBE_Objeto_Custo, Label_Objeto_Custo, b_objeto_custo, DBT_Objeto_Custo})
        c->Visible = false;
    FirstTabField = DBE_Empresa_Local;

    // The queries here only get their SQL; they are opened later because their parameters come
    // from the title, whose company is not known while the form is being built.
    Q_ParametrosVenda.SQL().AddStrings(
        {"SELECT /*PRG# 4048*/ DESCONTO_ABATIMENTO_BOLETO, CODIGO_INSTRUCAO_CANCELAMENTO FROM TALVO_VEN.PARAMETROS",
         " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    Q_Parametro.SQL().AddStrings(
        {"SELECT /*PRG #4050*/ * FROM TALVO_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    Q_Parametros.SQL().AddStrings({"SELECT /*PRG #4050*/ CODIGO_ESPECIE_COBRANCA, JUROS_MORA, OBRIG_APROV_RECEBER_MANUAIS",
                                   "  FROM TALVO_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    // The account's cost objects are counted; its only one, when it has exactly one, with its name.
    Q_ContaContabil.SQL().AddStrings(
        {"SELECT /*PRG #4050*/ X.CODIGO_EMPENHO, X.POSSUI_CENTRO_CUSTO, X.POSSUI_OBJETO_CUSTO,",
         "       DECODE(X.POSSUI_OBJETO_CUSTO, 1, X.OBJETO) CODIGO_OBJETO_CUSTO, X.CODIGO_CONTA_CONTABIL, X.CONTA,",
         "       O.DESCRICAO",
         "  FROM (SELECT E.CODIGO_EMPENHO, C.POSSUI_CENTRO_CUSTO, C.CODIGO_CONTA_CONTABIL, C.CONTA,",
         "               (SELECT COUNT(*) FROM TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO",
         "                 WHERE CO.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL) POSSUI_OBJETO_CUSTO,",
         "               (SELECT MAX(CO.CODIGO_OBJETO_CUSTO) FROM TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO",
         "                 WHERE CO.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL) OBJETO",
         "          FROM TALVO_GER.EMPENHO E JOIN TALVO_FIS.CONTA_CONTABIL C ON C.CONTA = E.CODIGO_EMPENHO",
         "         WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO",
         "           AND (C.CODIGO_EMPRESA = :CODIGO_EMPRESA OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA",
         "                FROM TALVO_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))) X",
         "  LEFT JOIN TALVO_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = DECODE(X.POSSUI_OBJETO_CUSTO, 1, X.OBJETO)"});
    // The base form works on the list's own query, so saving, closing or moving it here acts on
    // what the list shows. b_parcelaClick and FormClose must therefore leave its parameters in a
    // state the list can use.
    MainTable = &Lista.Q_Titulo_Receber;
    CriaAbas();
    F_GerarParcelasContasReceber = Create<TF_GerarParcelasContasReceber>(this);
    CriaAprovacao();
}

// The tabs in their order; the follow-up ones are filled by the units that show their content.
void TF_Titulo_Receber_Novo_Detalhe::CriaAbas()
{
    auto aba = [&](const char* nome, const char* legenda) {
        auto* t = new TabSheet(this, nome, PageControl1);
        t->Caption = legenda;
        return t;
    };
    // A tab pointer is set before the function that fills it, since those functions create their
    // controls with that tab as parent.
    TS_Instrucoes = aba("TS_Instrucoes", "Instruções");
    CriaInstrucoes();
    TS_Boleto = aba("TS_Boleto", "Boleto");
    CriaAbaBoleto();
    TS_Negociacao = aba("TS_Negociacao", "Negociação");
    CriaNegociacao();
    TS_Historico = aba("TS_Historico", "Histórico Recebimento");
    CriaHistorico();
    TS_Conversao = aba("TS_Conversao", "Conversão");
    CriaConversao();
    TS_Serasa = aba("TS_Serasa", "Serasa/PEFIN");
    AbaSerasa = new TAbaSerasaPefin(*this);
    TS_Lucros_Perdas = aba("TS_Lucros_Perdas", "Lucros e Perdas");
    CriaLucrosPerdas();
    // These two create their own tab sheets, so the place of the calls is what puts Observações
    // and Comentários between Lucros e Perdas and Comissão.
    CriaObservacoes();
    CriaComentarios();
    TS_Comissao = aba("TS_Comissao", "Comissão");
    CriaComissao();
    TS_Hist_Cancelamento = aba("TS_Hist_Cancelamento", "Hist. Cancelamento Baixa");
    CriaHistCancelamento();
}

void TF_Titulo_Receber_Novo_Detalhe::CriaLucrosPerdas()
{
    int topo = 12;
    // The labels carry the prefix Label_LP_ to keep their names apart from those the constructor
    // makes from column names for the document tab. Both sets share this form as owner, where
    // FindComponent looks names up.
    auto campo = [&](const char* nome, const char* legenda, const char* coluna) {
        auto* l = new Label(this, std::string("Label_LP_") + coluna, TS_Lucros_Perdas);
        l->Caption = legenda;
        Posiciona(l, 12, topo + 3, 60, 13);
        auto* e = new DBEdit(this, nome, TS_Lucros_Perdas);
        e->SetDataSource(&Lista.DS_Titulo_Receber);
        e->SetDataField(coluna);
        Posiciona(e, 80, topo, 110, 21);
        topo += 30;
        return e;
    };
    DBE_Data_Lucro_Perda = campo("DBE_Data_Lucro_Perda", "Data", "DATA_LUCRO_PERDA");
    auto* rotulo = new Label(this, "Label_LP_Indice", TS_Lucros_Perdas);
    rotulo->Caption = "Índice";
    Posiciona(rotulo, 12, topo + 3, 60, 13);
    // Stores the index code in the title while showing its description. The list behind it is
    // opened by FormShow, and just when this tab is visible.
    DBLookupComboBox3 = new DBLookupComboBox(this, "DBLookupComboBox3", TS_Lucros_Perdas);
    DBLookupComboBox3->SetDataSource(&Lista.DS_Titulo_Receber);
    DBLookupComboBox3->SetDataField("CODIGO_INDICE_LUCRO_PERDA");
    DBLookupComboBox3->SetListSource(&Ds_Indice_Lucro_Perda);
    DBLookupComboBox3->SetKeyField("CODIGO_INDICE");
    DBLookupComboBox3->SetListField("DESCRICAO");
    DBLookupComboBox3->OnExit = [this](Component* s) { DBLookupComboBox3Exit(s); };
    Posiciona(DBLookupComboBox3, 80, topo, 200, 21);
    topo += 30;
    DBE_Valor_Lucro_Perda = campo("DBE_Valor_Lucro_Perda", "Valor", "VALOR_LUCRO_PERDA");
    Q_Indice_Lucro_Perda.SQL().AddStrings(
        {"SELECT /*PRG #4050*/ CODIGO_INDICE, DESCRICAO FROM TALVO_FIN.INDICE ORDER BY DESCRICAO"});
    // One row over the exchange movements of the title's invoice receipts.
    Q_Cotacao.SQL().AddStrings(
        {"SELECT NVL(SUM(MC.VALOR), 0) VALOR_LIQUIDADO_CONVERSAO,",
         "       NVL(:VALOR_TOTAL - SUM(MC.VALOR), 0) VALOR_ABERTO_CONVERSAO,",
         "       NVL(ROUND((:VALOR_TOTAL - SUM(MC.VALOR)) * :COTACAO_HOJE, 2), 0) VALOR_LIQUIDADO,",
         "       NVL(ROUND(NVL(:VALOR_LIQUIDO_E1, 0) * :COTACAO_HOJE, 2), 0) VALOR_LIQE1_CONVERSAO,",
         "       NVL(ROUND(NVL(:VALOR_LIQUIDO_E2, 0) * :COTACAO_HOJE, 2), 0) VALOR_LIQE2_CONVERSAO,",
         "       DECODE(:ORIGEM, 'F', NVL(:VALOR, TALVO_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE)),",
         "              TALVO_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE)) VALOR_CAMBIO,",
         "       NVL(NULLIF(TALVO_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE), 0),",
         "           TALVO_FIN.VALOR_INDICE(:CODIGO_INDICE, TRUNC(SYSDATE) - 1)) COTACAO_HOJE",
         "  FROM TALVO_FIN.RECEBIMENTO_FATURA RF",
         "  JOIN TALVO_FIN.MOVIMENTO_CONTRATO_CAMBIO MC ON MC.ID_MOVIMENTO_CONTRATO_CAMBIO = RF.ID_MOVIMENTO_CONTRATO_CAMBIO",
         "  LEFT JOIN TALVO_FIN.CONTRATO_CAMBIO CC ON CC.ID_CONTRATO_CAMBIO = MC.ID_CONTRATO_CAMBIO",
         " WHERE RF.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"});
    // The parameters are filled by the query's own event, so whoever opens it gets the current
    // title's values without setting them. A change to the title is seen after the query is closed
    // and opened again.
    Q_Cotacao.BeforeOpen = [this](Dataset& q) { Q_CotacaoBeforeOpen(q); };
    Q_Cotacao.AfterOpen = [this](Dataset& q) { Q_CotacaoAfterOpen(q); };
}

// HOJE receives the issue date, not the current one, so the index is read as of the day the title
// was issued. ORIGEM comes from the item selected in the radio group; the other title values come
// from the row.
void TF_Titulo_Receber_Novo_Detalhe::Q_CotacaoBeforeOpen(Dataset&)
{
    Query& q = Q_Cotacao;
    Query& t = Titulo();
    q.ParamByName("HOJE").SetValue(t.FieldByName("DATA_EMISSAO").AsVariant());
    q.ParamByName("ORIGEM").SetAsString(OrigemItem(RG_Origem->ItemIndex()));
    const std::pair<const char*, const char*> doTitulo[] = {{"VALOR", "VALOR"},
                                                            {"CODIGO_INDICE", "CODIGO_INDICE"},
                                                            {"COTACAO_HOJE", "COTACAO_HOJE"},
                                                            {"SEQUENCIAL_TITULO_RECEBER", "SEQUENCIAL_TITULO_RECEBER"},
                                                            {"VALOR_TOTAL", "VALOR_TOTAL_CONVERTIDO"}};
    for (const auto& [parametro, coluna] : doTitulo)
        q.ParamByName(parametro).SetValue(t.FieldByName(coluna).AsVariant());
    // The net values exist only once Q_Resumo is open with a row, so it has to be opened before
    // this query for them to count. Otherwise null goes in and the SQL treats it as 0.
    for (const char* liquido : {"VALOR_LIQUIDO_E1", "VALOR_LIQUIDO_E2"})
        q.ParamByName(liquido).SetValue(Q_Resumo.Active() && !Q_Resumo.IsEmpty()
                                            ? Q_Resumo.FieldByName(liquido).AsVariant()
                                            : Variant::Null());
}

void TF_Titulo_Receber_Novo_Detalhe::Q_CotacaoAfterOpen(Dataset& q)
{
    for (const char* c : {"VALOR_LIQUIDADO_CONVERSAO", "VALOR_ABERTO_CONVERSAO", "VALOR_LIQUIDADO", "VALOR_LIQE1_CONVERSAO",
                          "VALOR_LIQE2_CONVERSAO", "VALOR_CAMBIO", "COTACAO_HOJE"})
        q.FieldByName(c).DisplayFormat = ",0.00";
}

void TF_Titulo_Receber_Novo_Detalhe::CriaComentarios()
{
    TS_Comentarios = new TabSheet(this, "TS_Comentarios", PageControl1);
    TS_Comentarios->Caption = "Comentários";
    // Set here, but it serves the whole page control: PageControl1Change also loads or updates the
    // other tabs that work on demand.
    PageControl1->OnChange = [this](Component* s) { PageControl1Change(s); };
    auto botao = [&](const char* nome, const char* legenda, const char* dica, int esquerda) {
        auto* b = new SpeedButton(this, nome, TS_Comentarios);
        b->Caption = legenda;
        b->Hint = dica;
        Posiciona(b, esquerda, 4, 80, 24);
        return b;
    };
    b_add_adiciona = botao("b_add_adiciona", "Adiciona", "", 4);
    b_add_adiciona->OnClick = [this](Component* s) { b_add_adicionaClick(s); };
    b_Mod_Comentario = botao("b_Mod_Comentario", "Modifica",
                             "O comentário só poderá ser alterado pelo mesmo usuário que criou.", 88);
    b_Mod_Comentario->OnClick = [this](Component* s) { b_Mod_ComentarioClick(s); };
    b_exclui_comentario = botao("b_exclui_comentario", "Exclui",
                                "A exclusão só será possível caso os paramêtros de venda estejam configurados.", 172);
    b_exclui_comentario->OnClick = [this](Component* s) { b_exclui_comentarioClick(s); };
    DBGrid4 = new DBGrid(this, "DBGrid4", TS_Comentarios);
    // The grid is read-only, so changes go through the buttons and their checks on author and
    // permission instead of being typed into a cell.
    DBGrid4->SetDataSource(&Ds_Comentario);
    DBGrid4->ReadOnly = true;
    DBGrid4->Hint = "Duplo clique para visualizar o comentário";
    Posiciona(DBGrid4, 4, 32, 720, 380);
    DBGrid4->Columns = {{"DATA_OCORRENCIA", "Data", 110},
                        {"COMENTARIO", "Comentário", 380},
                        {"DATA_PROX_OCORRENCIA", "Próx. Acompanhamento", 110},
                        {"USUARIO", "Usuário", 100}};
    DBGrid4->OnDblClick = [this](Component* s) { DBGrid4DblClick(s); };
    // The whole comment travels, so that a change never shortens a longer one.
    Q_Comentario.SQL().AddStrings(
        {"SELECT /*PRG #4050*/ ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, DATA_OCORRENCIA,",
         "       DATA_PROX_OCORRENCIA, COMENTARIO, USUARIO, ID_OCORRENCIA_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE",
         "  FROM TALVO_FIN.COMENTARIO_TITULO_RECEBER",
         " WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER",
         " ORDER BY DATA_OCORRENCIA DESC"});
    Upd_Comentario.InsertSQL.Add(
        "INSERT INTO TALVO_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, "
        "DATA_OCORRENCIA, DATA_PROX_OCORRENCIA, COMENTARIO, USUARIO, ID_OCORRENCIA_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE) "
        "VALUES (:ID_COMENTARIO_TITULO_RECEBER, :SEQUENCIAL_TITULO_RECEBER, :DATA_OCORRENCIA, :DATA_PROX_OCORRENCIA, "
        ":COMENTARIO, :USUARIO, :ID_OCORRENCIA_TITULO_RECEBER, :SEQUENCIAL_CHEQUE_PRE)");
    // The OLD_ parameter finds the row by the key it had when it was read, which still matches if
    // the key field itself is changed in the edit.
    Upd_Comentario.ModifySQL.Add(
        "UPDATE TALVO_FIN.COMENTARIO_TITULO_RECEBER SET ID_COMENTARIO_TITULO_RECEBER = :ID_COMENTARIO_TITULO_RECEBER, "
        "SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER, DATA_OCORRENCIA = :DATA_OCORRENCIA, "
        "DATA_PROX_OCORRENCIA = :DATA_PROX_OCORRENCIA, COMENTARIO = :COMENTARIO, USUARIO = :USUARIO, "
        "ID_OCORRENCIA_TITULO_RECEBER = :ID_OCORRENCIA_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE = :SEQUENCIAL_CHEQUE_PRE "
        "WHERE ID_COMENTARIO_TITULO_RECEBER = :OLD_ID_COMENTARIO_TITULO_RECEBER");
    Upd_Comentario.DeleteSQL.Add("DELETE FROM TALVO_FIN.COMENTARIO_TITULO_RECEBER "
                                 "WHERE ID_COMENTARIO_TITULO_RECEBER = :OLD_ID_COMENTARIO_TITULO_RECEBER");
    // Changes to comments stay in memory until updates are applied; Upd_Comentario supplies the
    // statements used at that point.
    Q_Comentario.SetCachedUpdates(true);
    Q_Comentario.UpdateObject = &Upd_Comentario;
    Q_Comentario.AfterInsert = [this](Dataset& q) { Q_ComentarioAfterInsert(q); };
    // The user is tested in the join and not in the WHERE, so a company's parameters come back
    // even for someone who is not a billing user, with USUARIO null. Moving the test to the WHERE
    // would lose the row and, with it, the permission for authors to delete their own comments.
    QParametroVenda.SQL().AddStrings(
        {"SELECT P.BO_PERMITE_USUARIO_EXCLUIR, P.BO_PERMITE_OUTROS_EXCLUIR, U.USUARIO",
         "  FROM TALVO_VEN.PARAMETROS P",
         "  LEFT JOIN TALVO_VEN.PARAMETROS_USUARIO_COBRANCA U",
         "    ON U.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND U.USUARIO = :USUARIO",
         " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"});
}

void TF_Titulo_Receber_Novo_Detalhe::CriaObservacoes()
{
    TS_Observacoes = new TabSheet(this, "TS_Observacoes", PageControl1);
    TS_Observacoes->Caption = "Observações";
    // Takes the handler as a pointer to a member so that one lambda can wire all three buttons;
    // the call goes through this and so stays within the form's life.
    auto botao = [&](const char* nome, const char* legenda, int esquerda, void (TF_Titulo_Receber_Novo_Detalhe::*clique)(Component*)) {
        auto* b = new SpeedButton(this, nome, TS_Observacoes);
        b->Caption = legenda;
        Posiciona(b, esquerda, 4, 80, 24);
        b->OnClick = [this, clique](Component* s) { (this->*clique)(s); };
        return b;
    };
    b_add_pagar = botao("b_add_pagar", "Adiciona", 4, &TF_Titulo_Receber_Novo_Detalhe::b_add_pagarClick);
    b_modifica_pagar = botao("b_modifica_pagar", "Modifica", 88, &TF_Titulo_Receber_Novo_Detalhe::b_modifica_pagarClick);
    b_exclui_pagar = botao("b_exclui_pagar", "Exclui", 172, &TF_Titulo_Receber_Novo_Detalhe::b_exclui_pagarClick);
    DBGrid3 = new DBGrid(this, "DBGrid3", TS_Observacoes);
    DBGrid3->SetDataSource(&Ds_Observacao);
    Posiciona(DBGrid3, 4, 32, 420, 300);
    DBGrid3->Columns = {{"DIA", "Dia", 60, TextAlign::Center},
                        {"N_NOTA", "Nota Nº", 100},
                        {"SERIE", "Série", 60},
                        {"VALOR", "Valor", 110}};
    DBGrid3->OnTitleClick = [this](DBGrid& g, Column& c) { DBGrid3TitleClick(g, c); };
    // The table's numbered columns get readable aliases, and the fields, grid columns and update
    // parameters all go by the alias. A renamed alias must change in the grid, in both update
    // statements and in the events that use it.
    Q_Observacao.SQL().AddStrings(
        {"SELECT /*PRG #4050*/ ID_TITULO_RECEBER_OBSERVACAO, SEQUENCIAL_TITULO_RECEBER, OBSERVACAO1 DIA,",
         "       OBSERVACAO2 N_NOTA, OBSERVACAO3 SERIE, OBSERVACAO4 VALOR",
         "  FROM TALVO_FIN.TITULO_RECEBER_OBSERVACAO",
         " WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL"});
    Upd_Observacao.InsertSQL.Add(
        "INSERT INTO TALVO_FIN.TITULO_RECEBER_OBSERVACAO (ID_TITULO_RECEBER_OBSERVACAO, SEQUENCIAL_TITULO_RECEBER, "
        "OBSERVACAO1, OBSERVACAO2, OBSERVACAO3, OBSERVACAO4) "
        "VALUES (:ID_TITULO_RECEBER_OBSERVACAO, :SEQUENCIAL_TITULO_RECEBER, :DIA, :N_NOTA, :SERIE, :VALOR)");
    Upd_Observacao.ModifySQL.Add(
        "UPDATE TALVO_FIN.TITULO_RECEBER_OBSERVACAO SET SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER, "
        "OBSERVACAO1 = :DIA, OBSERVACAO2 = :N_NOTA, OBSERVACAO3 = :SERIE, OBSERVACAO4 = :VALOR "
        "WHERE ID_TITULO_RECEBER_OBSERVACAO = :OLD_ID_TITULO_RECEBER_OBSERVACAO");
    Upd_Observacao.DeleteSQL.Add("DELETE FROM TALVO_FIN.TITULO_RECEBER_OBSERVACAO "
                                 "WHERE ID_TITULO_RECEBER_OBSERVACAO = :OLD_ID_TITULO_RECEBER_OBSERVACAO");
    // Rows typed in this grid wait in the cache until GravaObservacoes or b_exclui_pagarClick
    // applies them.
    Q_Observacao.SetCachedUpdates(true);
    Q_Observacao.UpdateObject = &Upd_Observacao;
    Q_Observacao.AfterInsert = [this](Dataset& q) { Q_ObservacaoAfterInsert(q); };
    Q_Observacao.AfterPost = [this](Dataset& q) { Q_ObservacaoAfterPost(q); };
    Q_Observacao.AfterOpen = [this](Dataset& q) { Q_ObservacaoAfterOpen(q); };
}

// Goes through the Modifica handler, so a double click by someone other than the author gives the
// message and does not open the comment.
void TF_Titulo_Receber_Novo_Detalhe::DBGrid4DblClick(Component* Sender)
{
    if (Q_Comentario.Active() && !Q_Comentario.IsEmpty())
        b_Mod_ComentarioClick(Sender);
}

// Runs as soon as the row is started, before the user fills it in. The user name stored here is
// what the Modifica and Exclui buttons later compare with the current user, and the title's CHAVE
// is what makes the comment appear in the query of this title.
void TF_Titulo_Receber_Novo_Detalhe::Q_ComentarioAfterInsert(Dataset& q)
{
    q.FieldByName("ID_COMENTARIO_TITULO_RECEBER")
        .SetAsFloat(U_TALVO::ProximaSequencia("TALVO_FIN.SQ_COMENTARIO_TITULO_RECEBER"));
    q.FieldByName("DATA_OCORRENCIA").SetAsDateTime(platform::text::Now());
    q.FieldByName("USUARIO").SetAsString(U_TALVO::UsuarioAtual());
    q.FieldByName("SEQUENCIAL_TITULO_RECEBER").SetValue(Titulo().FieldByName("CHAVE").AsVariant());
}

void TF_Titulo_Receber_Novo_Detalhe::DBGrid3TitleClick(DBGrid& Grid, Column& Coluna)
{
    U_TALVO::OrdenaGridColuna(&Grid, Coluna);
}

// Draws the key from the sequence when the row starts, so a row later dropped for lack of day or
// value leaves a gap in the numbers. The title must already have its CHAVE, because it is copied
// here once and not updated afterwards.
void TF_Titulo_Receber_Novo_Detalhe::Q_ObservacaoAfterInsert(Dataset& q)
{
    q.FieldByName("ID_TITULO_RECEBER_OBSERVACAO")
        .SetAsFloat(U_TALVO::ProximaSequencia("talvo_fin.sq_titulo_receber_observacao"));
    q.FieldByName("SEQUENCIAL_TITULO_RECEBER").SetValue(Titulo().FieldByName("CHAVE").AsVariant());
}

// A row without day or value is not kept.
void TF_Titulo_Receber_Novo_Detalhe::Q_ObservacaoAfterPost(Dataset& q)
{
    // Works on the cached row just posted, so within GravaObservacoes an incomplete row is gone
    // before the updates are applied. A row with a day and a value but no invoice number or series
    // is kept.
    if (q.FieldByName("DIA").IsNull() || q.FieldByName("VALOR").IsNull())
        q.Delete();
}

void TF_Titulo_Receber_Novo_Detalhe::Q_ObservacaoAfterOpen(Dataset& q)
{
    q.FieldByName("VALOR").DisplayFormat = "##,###,##0.00";
}

// The query has to be closed first for the new key to take effect; an open one would go on showing
// the rows of the earlier title.
void TF_Titulo_Receber_Novo_Detalhe::AbreObservacoes()
{
    Q_Observacao.Close();
    Q_Observacao.ParamByName("SEQUENCIAL").SetValue(Titulo().FieldByName("CHAVE").AsVariant());
    Q_Observacao.Open();
}

// The order matters: Post ends the edit and sets off the rule that drops incomplete rows,
// ApplyUpdates sends what is left to the database, and CommitUpdates then empties the cache so
// that the same changes are not sent again.
void TF_Titulo_Receber_Novo_Detalhe::GravaObservacoes()
{
    if (!Q_Observacao.Active())
        return;
    // Editing an empty grid starts a row, which the drop rule removes again.
    if (Q_Observacao.State() == DatasetState::Browse)
        Q_Observacao.Edit();
    Q_Observacao.Post();
    Q_Observacao.ApplyUpdates();
    Q_Observacao.CommitUpdates();
}

// The field rules run before anything is written, so a refusal there aborts the save with
// observations and title untouched. The observations are written next, ahead of the title itself.
// The instruction locks come last because they depend on the saved state.
void TF_Titulo_Receber_Novo_Detalhe::B_GravaClick(Component* Sender)
{
    ExecutaOnExit();
    GravaObservacoes();
    TF_DetailGrid2::B_GravaClick(Sender);
    BloqueiosInstrucao();
}

// A new title is saved first, so that the row gets its key.
void TF_Titulo_Receber_Novo_Detalhe::b_add_pagarClick(Component*)
{
    Query& q = Titulo();
    if (q.State() == DatasetState::Insert) {
        Grava();
        q.Edit();
    }
    // Insert runs Q_ObservacaoAfterInsert at once, and that copies the title's CHAVE, so the save
    // above cannot be moved below this line. A title already in edit has its key and is not saved
    // here.
    Q_Observacao.Insert();
    Foca(DBGrid3);
}

// The change stays in the cache until the title is saved with Grava. On an empty grid this starts
// a new row, which then gets its key and title from Q_ObservacaoAfterInsert.
void TF_Titulo_Receber_Novo_Detalhe::b_modifica_pagarClick(Component*)
{
    Q_Observacao.Edit();
    Foca(DBGrid3);
}

// Deleted at once, without question, with every pending change of the grid.
void TF_Titulo_Receber_Novo_Detalhe::b_exclui_pagarClick(Component*)
{
    Q_Observacao.Delete();
    Q_Observacao.ApplyUpdates();
    Q_Observacao.CommitUpdates();
}

// The comments are read again each time their tab is selected, so they match the title now on the
// form. The last three calls run whichever tab was chosen, after the tab's own data is loaded, so
// that the locks they set have the last word over what the loading enabled.
void TF_Titulo_Receber_Novo_Detalhe::PageControl1Change(Component*)
{
    RecolheComissaoTransferida();
    if (PageControl1->ActivePage() == TS_Comentarios) {
        Q_Comentario.Close();
        Q_Comentario.ParamByName("SEQUENCIAL_TITULO_RECEBER").SetValue(Titulo().FieldByName("CHAVE").AsVariant());
        Q_Comentario.Open();
    }
    if (PageControl1->ActivePage() == TS_Conversao)
        AbreConversao();
    if (PageControl1->ActivePage() == TS_Serasa)
        AbaSerasa->AbreSerasa();
    if (PageControl1->ActivePage() == TS_Comissao)
        AbreComissaoTransferida();
    if (PageControl1->ActivePage() == TS_Negociacao)
        MarcaRetornadoCarteira();
    if (PageControl1->ActivePage() == TS_Boleto)
        HabilitaBotoesBoleto();
    BloqueiosInstrucao();
    BloqueiaBoletoAutorizado();
    ZeraCotacaoLiquidado();
}

// F_Acompanhamento is created in FormShow, so this handler and the two below need the form to have
// been shown.
void TF_Titulo_Receber_Novo_Detalhe::b_add_adicionaClick(Component*)
{
    F_Acompanhamento->NovoRegistro(Q_Comentario);
}

void TF_Titulo_Receber_Novo_Detalhe::b_Mod_ComentarioClick(Component*)
{
    if (!Q_Comentario.Active() || Q_Comentario.IsEmpty())
        return;
    // Compares with the name that Q_ComentarioAfterInsert stored. The billing permission that lets
    // someone delete another person's comment does not let him change it.
    if (Q_Comentario.FieldByName("USUARIO").AsString() != U_TALVO::UsuarioAtual()) {
        MessageBox(kSomenteAutor, "Mensagem do Sistema", MB_ICONINFORMATION | MB_OK);
        return;
    }
    F_Acompanhamento->AlteraRegistro(Q_Comentario);
}

void TF_Titulo_Receber_Novo_Detalhe::b_exclui_comentarioClick(Component*)
{
    if (!Q_Comentario.Active() || Q_Comentario.IsEmpty())
        return;
    const std::string usuario = U_TALVO::UsuarioAtual();
    // Reads the permissions at the moment of the click, so a change in the parameters counts
    // without reopening the form. A company without parameters gives no row, and the deletion is
    // refused.
    QParametroVenda.Close();
    QParametroVenda.ParamByName("USUARIO").SetAsString(usuario);
    QParametroVenda.ParamByName("CODIGO_EMPRESA").SetValue(Titulo().FieldByName("CODIGO_EMPRESA").AsVariant());
    QParametroVenda.Open();
    // A non-null USUARIO means the left join found this person among the company's billing users.
    // For example, with both flags at 1, someone else's comment can be deleted when that column is
    // filled, and is refused when it is null.
    const bool permitido =
        !QParametroVenda.IsEmpty() &&
        PodeExcluirComentario(Num(QParametroVenda.FieldByName("BO_PERMITE_USUARIO_EXCLUIR").AsVariant()) == 1,
                              Num(QParametroVenda.FieldByName("BO_PERMITE_OUTROS_EXCLUIR").AsVariant()) == 1,
                              Q_Comentario.FieldByName("USUARIO").AsString() == usuario,
                              !QParametroVenda.FieldByName("USUARIO").IsNull());
    if (!permitido) {
        MessageBox(kExclusaoNegada, "Mensagem do Sistema", MB_ICONINFORMATION | MB_OK);
        return;
    }
    int retorno = 0;
    F_Acompanhamento->ExcluiRegistro(Q_Comentario, true, retorno);
}

// The controls hold pointers to data sources and handlers that use this form's queries. C++
// destroys those members before the base destructor runs, so the components are taken down here,
// while what they point to still exists.
TF_Titulo_Receber_Novo_Detalhe::~TF_Titulo_Receber_Novo_Detalhe() { DestroyComponents(); }

Query& TF_Titulo_Receber_Novo_Detalhe::Titulo() { return Lista.Q_Titulo_Receber; }

// The commitment's ledger account sets the cost object: the account's only one, locked; free when the account
// has cost centres; otherwise none, locked.
void TF_Titulo_Receber_Novo_Detalhe::verifica_conta_contabil(double codigo_empenho)
{
    // The title is put into edit because its cost object may have to be written, so calling this
    // from FormShow starts an edit by itself, before the user types anything.
    Query& q = Titulo();
    Q_ContaContabil.Close();
    Q_ContaContabil.ParamByName("CODIGO_EMPENHO").SetAsFloat(codigo_empenho);
    Q_ContaContabil.ParamByName("CODIGO_EMPRESA").SetValue(q.FieldByName("CODIGO_EMPRESA").AsVariant());
    Q_ContaContabil.Open();
    if (q.State() != DatasetState::Edit && q.State() != DatasetState::Insert)
        q.Edit();
    // An account that was not found counts as 0 in both flags and so ends like one without cost
    // centres: the cost object is cleared and locked.
    const auto flag = [this](const char* campo) {
        return Q_ContaContabil.IsEmpty() ? 0.0 : Num(Q_ContaContabil.FieldByName(campo).AsVariant());
    };
    // Three outcomes follow. Cost centres with one object fill it in and lock the edit; cost
    // centres with, say, three objects leave the present value and open the edit and its button;
    // no cost centres clear code and name and lock. The single object counts only together with
    // cost centres, so centro 0 with one object still clears.
    const double centro = flag("POSSUI_CENTRO_CUSTO");
    const bool unico = centro == 1 && flag("POSSUI_OBJETO_CUSTO") == 1;
    if (unico || centro == 0) {
        q.FieldByName("CODIGO_OBJETO_CUSTO")
            .SetValue(unico ? Q_ContaContabil.FieldByName("CODIGO_OBJETO_CUSTO").AsVariant() : Variant());
        q.FieldByName("DESCRICAO_OBJETO_CUSTO")
            .SetValue(unico ? Q_ContaContabil.FieldByName("DESCRICAO").AsVariant() : Variant());
    }
    DBE_Objeto_Custo->ReadOnly = centro == 0 || unico;
    b_objeto_custo->Enabled = !DBE_Objeto_Custo->ReadOnly;
}

void TF_Titulo_Receber_Novo_Detalhe::MostraEmpresaLocal()
{
    const Variant local = Titulo().FieldByName("CODIGO_EMPRESA_LOCAL").AsVariant();
    if (!local.IsNull())
        DBE_Empresa_Local->Hint = U_TALVO::NomeEmpresa(local.AsFloat());
}

// Gives null both when the parameters are not open and when the company has none, so callers can
// pass the result to Num() and get 0 without testing the query.
Variant TF_Titulo_Receber_Novo_Detalhe::ParametroTitulo(const char* Coluna)
{
    return Q_Parametros.Active() && !Q_Parametros.IsEmpty() ? Q_Parametros.FieldByName(Coluna).AsVariant() : Variant::Null();
}

void TF_Titulo_Receber_Novo_Detalhe::FormShow(Component* Sender)
{
    Query& q = Titulo();
    // The form is reused, so what the previous title left behind is reset before anything reads
    // it. gerou_parcela and gerou_abatimento_integral matter most: left at 1, they would make
    // FormClose search the list again for a title where nothing was generated.
    PesquisarConta = false;
    mora = 0;
    multa = 0;
    gerou_parcela = 0;
    gerou_abatimento_integral = 0;
    plano_contas_unificado = static_cast<int>(Num(U_TALVO::LeConfiguracao("PLANO_CONTAS_UNIFICADO")));
    nUtilizaEmpresaLocal = static_cast<int>(Num(U_TALVO::LeConfiguracao("UTILIZA_EMPRESA_LOCAL")));
    Label_Empenho->Caption = plano_contas_unificado == 1 ? "Conta Contábil" : "Empenho";
    AbreDocumento();
    // The company's parameters must be open before the caption below, since ParametroTitulo()
    // reads from them. A company without parameters gets "Movimento", the same as a code of 0.
    Q_Parametros.Close();
    Q_Parametros.ParamByName("CODIGO_EMPRESA").SetValue(q.FieldByName("CODIGO_EMPRESA").AsVariant());
    Q_Parametros.Open();
    Label_Emissao->Caption = Num(ParametroTitulo("CODIGO_ESPECIE_COBRANCA")) == 0 ? "Movimento" : "Emissão";
    FirstTabField = DBE_Empresa_Local;
    if (!ImpressaoBoletoPelaTelaTituloReceber)
        TF_DetailGrid2::FormShow(Sender);
    // With the unified chart of accounts, the stored commitment is looked up again so that the
    // lock on the cost object fits this title and not the one shown before. A new title has no
    // commitment to check yet.
    if (q.State() != DatasetState::Insert && plano_contas_unificado == 1 && !q.FieldByName("CODIGO_EMPENHO").IsNull())
        verifica_conta_contabil(q.FieldByName("CODIGO_EMPENHO").AsFloat());
    Panel8->Visible = !q.FieldByName("SEQ_CONTA_CORRESPONDENTE").IsNull();
    AbreBaixa();
    AbreBordero();
    // The tab is shown only for a title found in a bordereau, so AbreBordero has to come first.
    TS_Negociacao->TabVisible = !Q_Bordero.IsEmpty();
    AbreInstrucoes();
    AbreObservacoes();
    TS_Observacoes->TabVisible = Num(U_TALVO::LeConfiguracao("CODIGO_COOPERATIVA")) > 0;
    AbreResumo();
    MostraCliente();
    PageControl1->SetActivePage(TS_Documento);
    // The stored commitment, bank and company are checked as if their edits were left; a refused commitment
    // has shown its message, and the title opens all the same.
    if (!q.FieldByName("CODIGO_EMPENHO").IsNull()) {
        try {
            DBEdit3Exit(DBE_Empenho);
        } catch (const platform::db::EAbort&) {
        }
    }
    // Enter is run before Exit to give the same sequence as a real visit to the field.
    DBEdit27Enter(DBE_Banco);
    DBEdit27Exit(DBE_Banco);
    DBEdit30Exit(DBE_Empresa);
    TS_Lucros_Perdas->TabVisible = Num(U_TALVO::LeConfiguracao("CONTROLA_LUCRO_PERDA")) == 1;
    if (TS_Lucros_Perdas->TabVisible) {
        Q_Indice_Lucro_Perda.Close();
        Q_Indice_Lucro_Perda.Open();
    }
    MostraDocumentoOrigem();
    RegrasAbertura();
    MostraResumo();
    DBEdit30Exit(DBE_Empresa);
    RegraAdiantamento();
    // These are the starting values that ValidaContaCorrente compares with, taken after the bank's
    // rules have run. A title whose bank and account are left as they were is thus not checked
    // again when the field is left.
    old_banco = Num(q.FieldByName("CODIGO_BANCO").AsVariant());
    old_conta = Num(q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsVariant());
    RegrasFinaisAbertura();
    AbreBoletos();
    MostraMoeda();
    Q_ParametrosVenda.Close();
    Q_ParametrosVenda.ParamByName("CODIGO_EMPRESA").SetValue(q.FieldByName("CODIGO_EMPRESA").AsVariant());
    Q_ParametrosVenda.Open();
    // The tracking form is rebuilt at each opening, and the old one is freed first because this
    // form owns it and would otherwise keep one more at each show.
    if (F_Acompanhamento)
        F_Acompanhamento->Free();
    F_Acompanhamento = Create<TF_Acompanhamento_Titulo_Receber>(this, Ds_Comentario);
    // A title that came from a shipping list keeps its origin, customer and companies. This loop
    // just disables; the line after it then sets RG_Origem both ways, which takes the invoice
    // editing mode into account as well.
    const bool romaneio = Num(q.FieldByName("SEQUENCIAL_ROMANEIO").AsVariant()) > 0;
    if (romaneio)
        for (Control* c : std::initializer_list<Control*>{RG_Origem, DBE_Cliente, b_cliente, DBE_Empresa_Local, b_Local,
                                                          DBE_Empresa, b_empresa})
            c->Enabled = false;
    RG_Origem->Enabled = !romaneio && !U_Titulo_Receber_Novo::EdicaoNota();
    HabilitaDataEmissao();
    ExibeAprovacao();
    // A manual title of origin D is locked as a whole unless its approval status is P. The test
    // stands near the end so that the rules before it cannot enable the fields again.
    if (Num(q.FieldByName("MANUAL").AsVariant()) == 1 && q.FieldByName("ORIGEM").AsString() == "D" &&
        q.FieldByName("SITUACAO_APROVACAO").AsString() != "P")
        HabilitaCamposTitulo(false);
    else
        BloqueiaBoletoAutorizado();
    RecolheComissaoTransferida();
}

// The decision belongs to the list form; here it is applied to the three properties together, so
// the field cannot look editable while it refuses input or the reverse.
void TF_Titulo_Receber_Novo_Detalhe::HabilitaDataEmissao()
{
    const bool habilita = Lista.habilitarDataEmissao(Titulo());
    DBE_Data_Emissao->Enabled = habilita;
    DBE_Data_Emissao->ReadOnly = !habilita;
    DBE_Data_Emissao->Color = habilita ? clWindow : clBtnFace;
}

// A title without a customer skips the lookup and gets an empty label, as does a customer without
// a CNPJ, so the number of the previous customer does not stay on the screen.
void TF_Titulo_Receber_Novo_Detalhe::MostraCliente()
{
    const Variant cliente = Titulo().FieldByName("CODIGO_CLIENTE").AsVariant();
    const Variant cgc =
        cliente.IsNull() ? Variant() : U_TALVO::RetornaCampo("TALVO_FIN.CLIENTE", "CGC", "CODIGO_CLIENTE", "", cliente);
    Label_CNPJ_Cliente->Caption = cgc.IsNull() ? "" : cgc.AsString();
}

// The user's choice, already written to the row; the items a title may not take are disabled.
void TF_Titulo_Receber_Novo_Detalhe::RG_OrigemClick(Component*)
{
    if (Titulo().Active())
        RegraOrigem();
}

// An index outside the list, such as -1 when no item is selected, gives an empty string and not an
// access out of range. The letter depends on the setup: index 5 is "M" with the academic module
// on, and the sixth character of kOrigens without it.
std::string TF_Titulo_Receber_Novo_Detalhe::OrigemItem(int Item) const
{
    return Item >= 0 && Item < static_cast<int>(RG_Origem->Values.size()) ? RG_Origem->Values[static_cast<std::size_t>(Item)]
                                                                           : std::string();
}

// A typed customer: its name, its entity active, its CNPJ beside it and the payee it defaults.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit2Exit(Component*)
{
    Query& q = Titulo();
    // While browsing, the row cannot be written, so tabbing through the field does nothing.
    if (DBE_Cliente->Text().empty() || q.State() == DatasetState::Browse)
        return;
    const Variant cliente = q.FieldByName("CODIGO_CLIENTE").AsVariant();
    q.FieldByName("RAZAO_SOCIAL_CLIENTE")
        .SetValue(U_TALVO::RetornaCampo("TALVO_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "", cliente));
    // An inactive customer aborts here, after the name is written but before the CNPJ is shown and
    // the payee is filled in, so it is not passed on as payee.
    VerificaEntidade("Cliente", "CODIGO_CLIENTE", DBE_Cliente);
    MostraCliente();
    // The customer is its own payee unless another is given.
    if (Num(q.FieldByName("CODIGO_CEDENTE").AsVariant()) == 0) {
        q.FieldByName("CODIGO_CEDENTE").SetValue(cliente);
        // Writing the field from code does not make the user leave the payee's edit, so its rule
        // is called by hand to bring the name and run the check. A null payee and a 0 both count
        // as not given.
        edtCedenteExit(edtCedente);
    }
}

// The payee is a customer record too, so its name and its entity come from the same table, by
// customer code.
void TF_Titulo_Receber_Novo_Detalhe::edtCedenteExit(Component*)
{
    Query& q = Titulo();
    if (q.FieldByName("CODIGO_CEDENTE").IsNull() || q.State() == DatasetState::Browse)
        return;
    q.FieldByName("RAZAO_SOCIAL_CEDENTE")
        .SetValue(U_TALVO::RetornaCampo("TALVO_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "",
                                        q.FieldByName("CODIGO_CEDENTE").AsVariant()));
    VerificaEntidade("Cedente", "CODIGO_CEDENTE", edtCedente);
}

// The code leads to the entity, and it is the entity's state that decides; a customer without one
// is checked as entity 0. Papel goes into the message, so one check serves both customer and
// payee.
void TF_Titulo_Receber_Novo_Detalhe::VerificaEntidade(const std::string& Papel, const char* Coluna, Control* Foco)
{
    const Variant entidade = U_TALVO::RetornaCampo("TALVO_FIN.CLIENTE", "ID_ENTIDADE", "CODIGO_CLIENTE", "",
                                                   Titulo().FieldByName(Coluna).AsVariant());
    if (U_TALVO::EntidadeAtiva(Num(entidade)) == 0)
        Refusa("Atenção! Esse " + Papel + " encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
               MsgDlgType::Error, Foco);
}

void TF_Titulo_Receber_Novo_Detalhe::btnCedenteClick(Component*)
{
    Foca(edtCedente);
    // The search form is global and shared, so the SQL left by an earlier search is cleared before
    // this one is added. ResultField points at the second column, the code, which goes straight
    // into CODIGO_CEDENTE: reordering the SELECT means changing this number too.
    TF_PesquisaGlobal& pesquisa = *F_PesquisaGlobal;
    pesquisa.Query.SQL().Clear();
    pesquisa.Query.SQL().AddStrings(
        {"SELECT C.RAZAO_SOCIAL \"Razão Social\", C.CODIGO_CLIENTE \"Código\", C.CGC \"CGC\"",
         "  FROM TALVO_FIN.CLIENTE C, TALVO_VEN.V_ENTIDADE E",
         " WHERE E.ID_ENTIDADE = C.ID_ENTIDADE",
         "   AND C.RAZAO_SOCIAL LIKE :WordSearch"});
    pesquisa.WordSearch = true;
    pesquisa.ResultField = 2;
    Variant escolhido;
    pesquisa.Open(escolhido);
    // Null means that nothing was chosen, and the present payee stays as it is.
    if (escolhido.IsNull())
        return;
    Titulo().FieldByName("CODIGO_CEDENTE").SetValue(escolhido);
    edtCedenteExit(edtCedente);
}

// A charge that is not 0 is computed from the title's value and closes its edit; a charge of 0
// leaves the stored amount alone and lets the user type it. The amounts follow VALOR just when
// this runs, so a change of value needs another call. In browse mode the edits are still opened or
// closed but nothing is written.
void TF_Titulo_Receber_Novo_Detalhe::AplicaMoraMulta()
{
    Query& q = Titulo();
    const MoraMulta calculo = CalculaMoraMulta(Num(q.FieldByName("VALOR").AsVariant()), mora, multa,
                                               Config("CALCULO_MORA"), Config("CALCULO_MULTA"));
    const bool edita = q.State() == DatasetState::Edit || q.State() == DatasetState::Insert;
    if (mora != 0 && edita)
        q.FieldByName("MORA_DIARIA").SetAsFloat(calculo.mora_diaria);
    if (multa != 0 && edita)
        q.FieldByName("MULTA").SetAsFloat(calculo.multa);
    DBE_Mora_Diaria->Enabled = mora == 0;
    DBE_Multa->Enabled = multa == 0;
}


// A settled title is not checked again. The typed account must be one of the bank's (and of the
// title's local company when accounts are restricted to it); a bank working through a
// correspondent moves the title to the correspondent's account and keeps the chosen ones as the
// correspondent's.
void TF_Titulo_Receber_Novo_Detalhe::ValidaContaCorrente()
{
    Query& q = Titulo();
    new_banco = Num(q.FieldByName("CODIGO_BANCO").AsVariant());
    new_conta = Num(q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsVariant());
    if (q.FieldByName("DATA_BAIXA").IsNull()) {
        // An empty number means the account was taken away, whatever the sequence field still
        // holds. Otherwise the check runs when bank or account differs from the last accepted
        // pair: going from bank 1, account 10 to bank 2, account 10 is checked as well.
        if (q.FieldByName("NUMERO_CONTA").AsString().empty())
            LimpaContaSemNumero();
        else if (old_conta != new_conta || old_banco != new_banco)
            ConfereContaCorrente();
    }
    // Read from the row again and not copied from new_banco and new_conta, because
    // ConfereContaCorrente may have swapped in the correspondent's bank and account. With the
    // earlier values, the next exit would take that swap for a change and check again. A refusal
    // aborts before this point, so a bad account stays different from the old one and is checked
    // the next time.
    old_banco = Num(q.FieldByName("CODIGO_BANCO").AsVariant());
    old_conta = Num(q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsVariant());
}

void TF_Titulo_Receber_Novo_Detalhe::LimpaContaSemNumero()
{
    Query& q = Titulo();
    // The active check is limited to an account that changed, on a title that already has a
    // correspondent bank, and with a code other than 0; otherwise the fields are simply cleared. A
    // refusal leaves through the abort, so the correspondent's columns below are kept in that
    // case.
    if (new_conta != old_conta && !q.FieldByName("BANCO_CORRESPONDENTE").IsNull() && new_conta != 0) {
        const Variant ativa = U_TALVO::RetornaCampo("TALVO_FIN.CONTA_CORRENTE", "ATIVA", "SEQUENCIAL_CONTA_CORRENTE", "",
                                                    Variant(new_conta));
        // An account left without its number is refused only when it is no longer active.
        if (ativa.AsString() == "N") {
            PesquisarConta = true;
            q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").Clear();
            Refusa(kContaInativa, MsgDlgType::Warning, DBE_Conta);
        }
    }
    // The account and its correspondent go together, since the latter was derived from the
    // account. CODIGO_BANCO is not in the list: the title keeps its bank.
    for (const char* c : {"SEQUENCIAL_CONTA_CORRENTE", "NOME_CONTA_CORRENTE", "NOME_BANCO_CORRESPONDENTE", "NOME_CONTA_CORRES",
                          "SEQ_CONTA_CORRESPONDENTE", "BANCO_CORRESPONDENTE", "NUMERO_CONTA_CORRES"})
        q.FieldByName(c).Clear();
}

// Refusa() aborts, so this does not return, and ConfereContaCorrente relies on that by reading the
// account's fields right after its calls. The code and name are cleared first, so that the refused
// account does not remain in the row when the exception leaves.
void TF_Titulo_Receber_Novo_Detalhe::RecusaConta(const char* Mensagem)
{
    Query& q = Titulo();
    PesquisarConta = true;
    q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").Clear();
    q.FieldByName("NOME_CONTA_CORRENTE").Clear();
    Refusa(Mensagem, MsgDlgType::Error, DBE_Conta);
}

void TF_Titulo_Receber_Novo_Detalhe::ConfereContaCorrente()
{
    Query& q = Titulo();
    Query conta(nullptr, "Q_ContaCorrente", "Data_Base");
    // The account's bank is that of its branch, or the account's own when it has no branch or the
    // branch has no bank. Account and bank are matched together in the WHERE, so an empty result
    // means either an unknown account or one that belongs to another bank.
    conta.SQL().AddStrings({"SELECT /*PRG #4049*/ C.NOME, C.SEQUENCIAL_CONTA_CORRENTE, C.NUMERO_CONTA, C.CODIGO_EMPRESA,",
                            "       B.BANCO_CORRESPONDENTE, C.SEQ_CONTA_CORRESPONDENTE, COR.NUMERO_CONTA NUMERO_CORRES,",
                            "       NVL(AC.CODIGO_BANCO, COR.CODIGO_BANCO) BANCO_CORRES, COR.NOME NOME_CORRES",
                            "  FROM TALVO_FIN.CONTA_CORRENTE C",
                            "  LEFT JOIN TALVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA",
                            "  LEFT JOIN TALVO_FIN.BANCO B ON B.CODIGO_BANCO = NVL(A.CODIGO_BANCO, C.CODIGO_BANCO)",
                            "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE COR ON COR.SEQUENCIAL_CONTA_CORRENTE = C.SEQ_CONTA_CORRESPONDENTE",
                            "  LEFT JOIN TALVO_FIN.AGENCIA AC ON AC.SEQUENCIAL_AGENCIA = COR.SEQUENCIAL_AGENCIA",
                            " WHERE C.SEQUENCIAL_CONTA_CORRENTE = :CONTA",
                            "   AND NVL(A.CODIGO_BANCO, C.CODIGO_BANCO) = :BANCO"});
    conta.ParamByName("CONTA").SetValue(q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsVariant());
    conta.ParamByName("BANCO").SetValue(q.FieldByName("CODIGO_BANCO").AsVariant());
    conta.Open();
    if (conta.IsEmpty())
        RecusaConta(kContaInvalida);
    // Num() turns a missing company into 0 on both sides, so an account without a company passes
    // for a title without a local company.
    if (nUtilizaEmpresaLocal == 1 && Num(conta.FieldByName("CODIGO_EMPRESA").AsVariant()) !=
                                         Num(q.FieldByName("CODIGO_EMPRESA_LOCAL").AsVariant()))
        RecusaConta(kContaOutraEmpresa);
    q.FieldByName("NOME_CONTA_CORRENTE").SetValue(conta.FieldByName("NOME").AsVariant());
    // The chosen pair moves to the correspondent columns and the correspondent's account takes its
    // place. If account 7 of bank 100 works through account 20 of bank 1, the title ends with bank
    // 1 and account 20, while BANCO_CORRESPONDENTE holds 100 and SEQ_CONTA_CORRESPONDENTE holds 7.
    // Despite their names, these columns keep what the user picked.
    if (Num(conta.FieldByName("BANCO_CORRESPONDENTE").AsVariant()) == 1 &&
        Num(conta.FieldByName("SEQ_CONTA_CORRESPONDENTE").AsVariant()) != 0) {
        const Variant bancoEscolhido = q.FieldByName("CODIGO_BANCO").AsVariant();
        q.FieldByName("SEQ_CONTA_CORRESPONDENTE").SetValue(conta.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsVariant());
        q.FieldByName("BANCO_CORRESPONDENTE").SetValue(bancoEscolhido);
        q.FieldByName("NUMERO_CONTA_CORRES").SetValue(conta.FieldByName("NUMERO_CONTA").AsVariant());
        q.FieldByName("NOME_BANCO_CORRESPONDENTE")
            .SetValue(U_TALVO::RetornaCampo("TALVO_FIN.BANCO", "NOME", "CODIGO_BANCO", "", bancoEscolhido));
        q.FieldByName("NOME_CONTA_CORRES").SetValue(conta.FieldByName("NOME").AsVariant());
        q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").SetValue(conta.FieldByName("SEQ_CONTA_CORRESPONDENTE").AsVariant());
        q.FieldByName("CODIGO_BANCO").SetValue(conta.FieldByName("BANCO_CORRES").AsVariant());
        q.FieldByName("NUMERO_CONTA").SetValue(conta.FieldByName("NUMERO_CORRES").AsVariant());
        q.FieldByName("NOME_CONTA_CORRENTE").SetValue(conta.FieldByName("NOME_CORRES").AsVariant());
    } else {
        q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").SetValue(conta.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsVariant());
        q.FieldByName("SEQ_CONTA_CORRESPONDENTE").Clear();
        q.FieldByName("BANCO_CORRESPONDENTE").Clear();
    }
}

// The title is saved first; afterwards the list shows the last instalment created.
void TF_Titulo_Receber_Novo_Detalhe::b_parcelaClick(Component*)
{
    Query& q = Titulo();
    if (q.FieldByName("VALOR").IsNull()) {
        MessageDlg(kValorObrigatorio, MsgDlgType::Error, mbOK);
        Foca(DBE_Valor);
        return;
    }
    // Instalments are generated from a stored title, so pending changes are saved first. If the
    // save aborts, the dialog does not open.
    if (q.State() == DatasetState::Edit || q.State() == DatasetState::Insert)
        Grava();
    TF_GerarParcelasContasReceber& gerador = *F_GerarParcelasContasReceber;
    gerador.Label3->Caption = q.FieldByName("DATA_VENCIMENTO_ORIGINAL").AsString();
    gerador.Label7->Caption = platform::text::FormatCurr("##,###,##0.00", q.FieldByName("VALOR").AsCurrency());
    gerador.Edit1->SetText("1");
    // A title of a contract with a value is split so that its instalments add up to the contract.
    const bool contrato = gerador.AbreContrato(q.FieldByName("ID_CONTRATO").AsVariant());
    for (Control* c : std::initializer_list<Control*>{gerador.Label5, gerador.Label6, gerador.Label8, gerador.DBText1})
        c->Visible = contrato;
    gerador.Label6->Caption = "";
    gerador.RadioGroup1->SetItemIndex(contrato ? 0 : 1);
    gerador.ShowModal();
    // Taken before the query is closed, while the field can still be read. A v_new_sequencial of 0
    // means that no instalment was created, and the same title is loaded again.
    const double chave = gerador.v_new_sequencial != 0 ? gerador.v_new_sequencial : q.FieldByName("CHAVE").AsFloat();
    q.Close();
    // The row is now searched by key, so company and status are opened wide: with the list's
    // earlier filters, a new instalment that is overdue or of another company could be left out.
    q.ParamByName("EMPRESA").SetAsFloat(0);
    q.ParamByName("CHAVE").SetAsFloat(chave);
    for (const char* s : {"ABERTO", "LIQUIDADO", "VENCIDO"})
        q.ParamByName(s).SetAsString("S");
    q.Open();
    // If nothing came back, the query stays as it is, because editing an empty result would start
    // a new title.
    if (!q.IsEmpty())
        q.Edit();
    PageControl1->SetActivePage(TS_Documento);
    Foca(DBE_Data_Vencimento_Original);
    // Set even when the dialog was closed without creating anything, because the list's query was
    // narrowed to one title either way and FormClose has to bring the full search back.
    gerou_parcela = 1;
}

void TF_Titulo_Receber_Novo_Detalhe::B_NovoClick(Component* Sender)
{
    TF_DetailGrid2::B_NovoClick(Sender);
    // The base class has started the new row; what follows clears traces of the title shown
    // before. With mora and multa at 0, the new title does not inherit computed charges or closed
    // edits, and the company, which FormShow may have locked for a shipping list, can be typed
    // again.
    Label_CNPJ_Cliente->Caption = "";
    b_parcela->Enabled = true;
    mora = 0;
    multa = 0;
    DBE_Empresa->Enabled = true;
    b_empresa->Enabled = true;
    Lista.id_adiantamento_fornecedor = 0;
}

// After instalments the list searches again for the open titles of every company.
void TF_Titulo_Receber_Novo_Detalhe::FormClose(Component* Sender, CloseAction& Action)
{
    TF_DetailGrid2::FormClose(Sender, Action);
    // The base form can keep the window open by setting None, for instance to go on editing. The
    // list is then left alone and the flags keep their values for the next attempt.
    if (Action == CloseAction::None)
        return;
    // Repeats the search with the filters the user already had, unlike the block below, which
    // replaces them.
    if (gerou_abatimento_integral == 1)
        Lista.B_PesquisaClick(Lista.B_Pesquisa);
    if (gerou_parcela == 1) {
        Lista.Q_Titulo_Receber.Close();
        // b_parcelaClick left this parameter at the key of one title; 0 removes that restriction
        // so that the search does not come back with a single row.
        Lista.Q_Titulo_Receber.ParamByName("CHAVE").SetAsFloat(0);
        Lista.DBLookupComboBox1->SetKeyValue(Variant(0.0));
        Lista.CB_Abertos->SetChecked(true);
        Lista.CB_Liquidados->SetChecked(false);
        Lista.CB_Vencidos->SetChecked(false);
        Lista.ComboBox1->SetItemIndex(0);
        // The change handler is called directly so that the list adapts to the reset item before
        // the search text is cleared and the search runs.
        Lista.ComboBox1Change(Lista.ComboBox1);
        Lista.Word_Search->SetText("");
        Lista.B_PesquisaClick(Lista.B_Pesquisa);
    }
    // The labels and the advance's id are reset on each real close, whether or not something was
    // generated, so that they do not carry over to the next title opened from the list.
    RestauraRotulosResumo();
    Lista.id_adiantamento_fornecedor = 0;
}
