/*
 * Generates a series of receivable titles copied from the current record of the receivable form,
 * and supplies the counter rule that the payable form uses as well. B_OKClick saves pending edits,
 * compares the total with the contract, obtains the numbers, checks them for duplicates and
 * inserts the series. The contract comparison depends on AbreContrato having been called with the
 * title's contract; with no contract value loaded it lets any count through. A loaded contract
 * also changes the meaning of the count, which then includes the source title. v_new_sequencial
 * gives the key of the last title written.
 */
#include "finance/U_GerarParcelasContasReceber.h"

#include "core/C_Global_Form.h"
#include "core/U_TALVO.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <vector>

using namespace platform::ui;
using platform::db::Query;
using platform::text::DateTime;
using platform::text::Variant;

ComponentRef<TF_GerarParcelasContasReceber> F_GerarParcelasContasReceber;

namespace U_GerarParcelasContasReceber {

// Gives the counter that follows an instalment part: "3" gives 4 and "007" gives 8, without the
// zeros. Blank text or text with anything but digits gives 1. The digit test keeps std::stoi from
// seeing signs or letters, but a number beyond the range of int still makes it throw.
int ContadorInicial(const std::string& Parcela)
{
    const std::string texto = platform::text::Trim(Parcela);
    if (texto.empty() || texto.find_first_not_of("0123456789") != std::string::npos)
        return 1;
    return std::stoi(texto) + 1;
}

}

using namespace U_GerarParcelasContasReceber;

namespace {

// Left, top, width and height of a control at once.
void Posiciona(platform::ui::Control* c, int l, int t, int w, int h)
{
    c->Left = l;
    c->Top = t;
    c->Width = w;
    c->Height = h;
}

// Every column copied from the source title but the key, the due dates and the number; the
// settlement columns are left out, so that a new instalment is open. The species code, the manual mark
// and the approval state go with the copy: an instalment of a title waiting for approval waits too.
const char* const kColunasCopiadas =
    "SEQUENCIAL_COBRANCA, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_TRANSPORTADORA, CODIGO_EMPENHO, CODIGO_CLIENTE, "
    "SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, CODIGO_REPRESENTANTE, CODIGO_EMPRESA, SEQUENCIAL_TITULO_ANTERIOR, "
    "SEQUENCIAL_BORDERO, DATA_EMISSAO, VALOR, MULTA, MORA_DIARIA, DESCONTO, DATA_DESCONTO, ORIGEM, JUSTIFICATIVA, "
    "COMISSAO, TERMO_RESPONSABILIDADE, USUARIO_REABERTURA, DATA_REABERTURA, NUMERO_TITULO_BANCO, DATA_COMISSAO, "
    "ABATIMENTO, DESPESAS, NUMERO_COBRANCA, NUMERO_RECNO_DATAFLEX, SEQUENCIAL_AD, CODIGO_INDICE, CODIGO_BANCO, "
    "SEQUENCIAL_CONTA_CORRENTE, BANCO_CORRESPONDENTE, OBSERVACAO, DATA_LUCRO_PERDA, CODIGO_INDICE_LUCRO_PERDA, "
    "VALOR_LUCRO_PERDA, ID_CONTRATO, ID_ESPECIE_COBRANCA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE_EMITENTE, "
    "CODIGO_OBJETO_CUSTO, MANUAL, SITUACAO_APROVACAO";

// One instalment awaiting its insert. The key stays 0 until the write loop draws it from the
// sequence, so a series refused as duplicate uses up no keys.
struct Parcela {
    double chave;
    std::string numero;
    DateTime vencimento;
};

// The source title is whatever record this query stands on, and the reference is live: after a
// save, later reads see the dataset's current values.
Query& Lista() { return F_Titulo_Receber_Novo->Q_Titulo_Receber; }

}

TF_GerarParcelasContasReceber::TF_GerarParcelasContasReceber(Component* AOwner, std::string AName)
    : TF_Single_Form(AOwner, std::move(AName))
{
    Caption = "Gerar Parcelas Contas Receber";
    Width = 420;
    Height = 260;
    B_OK = CriaBotaoBarra(*this, ToolBar1, "B_OK", "&OK", "Grava e fecha a tela");
    B_OK->OnClick = [this](Component* s) { B_OKClick(s); };
    auto rotulo = [&](const char* nome, const char* legenda, int esquerda, int topo) {
        auto* l = new Label(this, nome, this);
        l->Caption = legenda;
        Posiciona(l, esquerda, topo, 150, 13);
        return l;
    };
    rotulo("Label1", "Parcelas", 8, 48);
    Edit1 = new Edit(this, "Edit1", this);
    Posiciona(Edit1, 120, 44, 60, 21);
    Edit1->OnExit = [this](Component* s) { Edit1Exit(s); };
    rotulo("Label2", "Valor Parcela", 8, 76);
    Label7 = rotulo("Label7", "", 120, 76);
    Label5 = rotulo("Label5", "Valor Contrato", 8, 100);
    DBText1 = new DBText(this, "DBText1", this);
    Posiciona(DBText1, 120, 100, 80, 13);
    // The contract value is shown through data binding, so it follows Q_Contrato without code of
    // its own.
    DBText1->SetDataSource(&DS_Contrato);
    DBText1->SetDataField("VALOR");
    Label8 = rotulo("Label8", "Valor Total Parcela", 200, 100);
    Label6 = rotulo("Label6", "", 310, 100);
    // The statement is fixed here; AbreContrato just sets the parameter and reopens the query.
    Q_Contrato.SQL().AddStrings({"SELECT C.ID_CONTRATO, C.VALOR FROM TALVO_FIN.CONTRATO C",
                                 " WHERE C.ID_CONTRATO = :ID_CONTRATO"});
    RadioGroup1 = new RadioGroup(this, "RadioGroup1", this);
    // Index 0 keeps the source's due date and index 1 projects days. RadioGroup1Click and
    // B_OKClick test these positions, so the order matters.
    RadioGroup1->Items = {"Fixo", "Projeção Dias"};
    RadioGroup1->Columns = 2;
    Posiciona(RadioGroup1, 8, 124, 250, 40);
    RadioGroup1->OnClick = [this](Component* s) { RadioGroup1Click(s); };
    rotulo("Label4", "Prazo", 8, 176);
    Label3 = rotulo("Label3", "", 120, 176);
    Edit2 = new Edit(this, "Edit2", this);
    Posiciona(Edit2, 120, 172, 60, 21);
    Edit2->SetText("30");
}

// Called from the destructor's body, while the contract query and data source that DBText1 is
// bound to still exist.
TF_GerarParcelasContasReceber::~TF_GerarParcelasContasReceber() { DestroyComponents(); }

void TF_GerarParcelasContasReceber::FormShow(Component* Sender)
{
    TF_Single_Form::FormShow(Sender);
    v_new_sequencial = 0;
    RadioGroup1Click(RadioGroup1);
}

void TF_GerarParcelasContasReceber::RadioGroup1Click(Component*)
{
    const bool fixo = RadioGroup1->ItemIndex() == 0;
    Label3->Visible = fixo;
    Edit2->Visible = !fixo;
}

// Returns true once the user has been told. Edit1Exit turns that into an abort, and B_OKClick into
// a plain return.
bool TF_GerarParcelasContasReceber::QuantidadeVazia()
{
    if (!platform::text::Trim(Edit1->Text()).empty())
        return false;
    MessageDlg(kQuantidadeObrigatoria, MsgDlgType::Error, mbOK);
    if (Edit1->Showing())
        Edit1->SetFocus();
    return true;
}

bool TF_GerarParcelasContasReceber::AbreContrato(const Variant& IdContrato)
{
    // Closed before the null test, so a title without a contract cannot be measured against the
    // contract opened earlier.
    Q_Contrato.Close();
    if (IdContrato.IsNull())
        return false;
    Q_Contrato.ParamByName("ID_CONTRATO").SetValue(IdContrato);
    Q_Contrato.Open();
    // The display format is set on each opening that finds a row. The result tells the caller
    // whether there is a contract value to compare with.
    if (!Q_Contrato.IsEmpty())
        Q_Contrato.FieldByName("VALOR").DisplayFormat = "##,###,##0.00";
    return VarianteContrato();
}

bool TF_GerarParcelasContasReceber::VarianteContrato() const
{
    // The order counts: the query must be active before it is asked for rows, and have a row
    // before its field is read.
    return Q_Contrato.Active() && !Q_Contrato.IsEmpty() && !Q_Contrato.FieldByName("VALOR").IsNull();
}

// Multiplies the scaled integer, so the comparison is exact to the last decimal. Three instalments
// of 33.33 make 99.99 and are refused against a contract of 100.00, while four of 25.00 pass.
bool TF_GerarParcelasContasReceber::ConfereTotalContrato(int Quantidade)
{
    const platform::text::Currency parcela = Lista().FieldByName("VALOR").AsCurrency();
    const auto total = platform::text::Currency::FromScaled(parcela.Scaled() * Quantidade);
    if (!VarianteContrato())
        return true;
    // Filled in before the comparison, so a refused total is on screen beside the contract's
    // value.
    Label6->Caption = platform::text::FormatCurr("##,###,##0.00", total);
    if (Q_Contrato.FieldByName("VALOR").AsCurrency() == total)
        return true;
    MessageDlg(kTotalDiferente, MsgDlgType::Error, mbOK);
    if (Edit1->Showing())
        Edit1->SetFocus();
    return false;
}

void TF_GerarParcelasContasReceber::Edit1Exit(Component*)
{
    if (QuantidadeVazia())
        platform::db::Abort();
    Label7->Visible = true;
    if (!ConfereTotalContrato(std::stoi(platform::text::Trim(Edit1->Text()))))
        platform::db::Abort();
}

// Every number is checked before any is written; the series is written in one transaction.
void TF_GerarParcelasContasReceber::B_OKClick(Component*)
{
    if (MessageDlg(kConfirma, MsgDlgType::Information, mbYesNo) != mrYes)
        return;
    // Saved first, because the inserts below select their columns from the stored row.
    if (platform::db::DatasetState s = Lista().State(); s == platform::db::DatasetState::Edit ||
                                                       s == platform::db::DatasetState::Insert)
        F_Titulo_Receber_Novo_Detalhe->Grava();
    if (QuantidadeVazia())
        return;
    int n = std::stoi(platform::text::Trim(Edit1->Text()));
    if (VarianteContrato()) {
        if (!ConfereTotalContrato(n))
            return;
        // The contract total was checked with the source title counted as one instalment, so a
        // count of 3 creates two new titles. Without a contract value the same count creates
        // three.
        --n;
    }
    const bool projecao = RadioGroup1->ItemIndex() == 1;
    const int prazo = projecao ? std::stoi(platform::text::Trim(Edit2->Text())) : 0;
    const Variant origem = Lista().FieldByName("CHAVE").AsVariant();
    Query numeracao(nullptr, "Q_Numeracao", "Data_Base");
    // Both separators are replaced by the company's own, or by a dash when it has none set, before
    // the number is cut. "500-2/A" gives prefix 500 and instalment 2. Without a separator INSTR
    // returns 0, so the prefix is null and the whole number serves as the instalment part. The
    // outer join keeps titles whose company has no parameter row.
    numeracao.SQL().AddStrings(
        {"SELECT SUBSTR(T.NUMERO_TITULO, 1, INSTR(N.NUMERO, N.SEP) - 1) PREFIXO,",
         "       CASE WHEN INSTR(N.NUMERO, N.SEP, 1, 2) > 0",
         "            THEN SUBSTR(N.NUMERO, INSTR(N.NUMERO, N.SEP, 1, 2) + 1) END SUFIXO,",
         "       NVL(CASE WHEN INSTR(N.NUMERO, N.SEP, 1, 2) > 0",
         "                THEN TRIM(SUBSTR(N.NUMERO, INSTR(N.NUMERO, N.SEP) + 1,",
         "                                 INSTR(N.NUMERO, N.SEP, 1, 2) - INSTR(N.NUMERO, N.SEP) - 1))",
         "                ELSE TRIM(SUBSTR(N.NUMERO, INSTR(N.NUMERO, N.SEP) + 1)) END, '1') PARCELA,",
         "       N.SEPARADOR_SUFIXO_PARCELA, N.FORMATO_SUFIXO_PARCELA",
         "  FROM TALVO_FIN.TITULO_RECEBER T",
         "  JOIN (SELECT X.SEQUENCIAL_TITULO_RECEBER, P.SEPARADOR_SUFIXO_PARCELA, P.FORMATO_SUFIXO_PARCELA,",
         "               NVL(P.SEPARADOR_SUFIXO_PARCELA, '-') SEP,",
         "               REPLACE(REPLACE(X.NUMERO_TITULO, '/', NVL(P.SEPARADOR_SUFIXO_PARCELA, '-')), '-',",
         "                       NVL(P.SEPARADOR_SUFIXO_PARCELA, '-')) NUMERO",
         "          FROM TALVO_FIN.TITULO_RECEBER X",
         "          LEFT JOIN TALVO_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = X.CODIGO_EMPRESA) N",
         "    ON N.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER",
         " WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE"});
    numeracao.ParamByName("CHAVE").SetValue(origem);
    numeracao.Open();
    const std::string prefixo = numeracao.FieldByName("PREFIXO").AsString();
    // The query replaces a missing instalment part with '1', so such a series starts at 2.
    int contador = ContadorInicial(numeracao.FieldByName("PARCELA").AsString());
    DateTime vencimento = Lista().FieldByName("DATA_VENCIMENTO").AsDateTime();
    std::vector<Parcela> parcelas;
    for (int i = 1; i <= n; ++i, ++contador) {
        // Added before use, so the first instalment falls one interval after the source: from
        // 10/01 with 30 days come 09/02 and, in a common year, 11/03. In fixed mode the interval
        // is 0 and the source's date repeats.
        vencimento += prazo;
        // The database function composes the final number, so its layout is not decided here. An
        // empty prefix is passed as null.
        v_numero_titulo = U_TALVO::PrimeiroValor(
            {"SELECT TALVO_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER(:EMPRESA, :PREFIXO, :PARCELA, NULL, NULL)",
             "  FROM DUAL"},
            {{"EMPRESA", Lista().FieldByName("CODIGO_EMPRESA").AsVariant()},
             {"PREFIXO", prefixo.empty() ? Variant::Null() : Variant(prefixo)},
             {"PARCELA", Variant(static_cast<double>(contador))}}).AsString();
        // A number counts as taken only within the same company, species, customer and issue day;
        // TRUNC drops the time from the dates being compared.
        const Variant existe = U_TALVO::PrimeiroValor(
            {"SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER T, TALVO_FIN.TITULO_RECEBER O",
             " WHERE O.SEQUENCIAL_TITULO_RECEBER = :ORIGEM AND T.NUMERO_TITULO = :NUMERO",
             "   AND T.CODIGO_EMPRESA = O.CODIGO_EMPRESA AND T.SEQUENCIAL_ESPECIE_TITULO = O.SEQUENCIAL_ESPECIE_TITULO",
             "   AND TRUNC(T.DATA_EMISSAO) = TRUNC(O.DATA_EMISSAO) AND T.CODIGO_CLIENTE = O.CODIGO_CLIENTE"},
            {{"ORIGEM", origem}, {"NUMERO", Variant(v_numero_titulo)}});
        if (existe.AsFloat() > 0) {
            MessageDlg(kDuplicado, MsgDlgType::Warning, mbOK);
            return;
        }
        parcelas.push_back({0, v_numero_titulo, vencimento});
    }
    auto& banco = *platform::db::Database::Find("Data_Base");
    banco.StartTransaction();
    try {
        for (Parcela& p : parcelas) {
            p.chave = U_TALVO::ProximaSequencia("talvo_fin.sq_titulo_receber");
            Query copia(nullptr, "Q_Parcela", "Data_Base");
            // One column list serves both the INSERT and the SELECT, which keeps them aligned. The
            // received amount starts at 0 and is not copied.
            copia.SQL().Add(std::string("INSERT INTO TALVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, "
                                        "DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR_RECEBIDO, ") +
                            kColunasCopiadas + ") SELECT :CHAVE, :NUMERO, :VENCIMENTO, :VENCIMENTO, 0, " +
                            kColunasCopiadas +
                            " FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :ORIGEM");
            copia.ParamByName("CHAVE").SetAsFloat(p.chave);
            copia.ParamByName("NUMERO").SetAsString(p.numero);
            copia.ParamByName("VENCIMENTO").SetAsDateTime(p.vencimento);
            copia.ParamByName("ORIGEM").SetValue(origem);
            copia.ExecSQL();
            // Runs inside the transaction, so an exception here undoes the whole series.
            U_TALVO::InsereClausulaIn(33, Variant(p.chave));
        }
        banco.Commit();
    } catch (...) {
        // An error undoes the instalments already inserted, clears the published key and is passed
        // on to the caller.
        banco.Rollback();
        v_new_sequencial = 0;
        throw;
    }
    // With a contract and a count of 1 there is nothing to create. The test keeps back() off an
    // empty vector, and v_new_sequencial stays as it was.
    if (!parcelas.empty())
        v_new_sequencial = parcelas.back().chave;
    MessageDlg(kGeradas, MsgDlgType::Warning, mbOK);
    if (Edit1->Showing())
        Edit1->SetFocus();
}
