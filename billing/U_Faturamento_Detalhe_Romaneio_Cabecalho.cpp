// Header entries of the closing dialog: who carries the load (carrier and its CT-e order, driver,
// deliverers, delivery sector, weighing ticket), their searches (button or F3) and exits.
#include "billing/U_Faturamento_Detalhe_Romaneio.h"

#include "billing/U_Faturamento.h"
#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/text/Strings.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

#include <cmath>

using namespace platform::ui;
using platform::db::Query;
using platform::db::WithQuery;
using platform::text::Variant;
using U_Faturamento_Detalhe_Romaneio::Cria;
using U_Faturamento_Detalhe_Romaneio::CriaCampo;
using U_Faturamento_Detalhe_Romaneio::Vazio;

namespace {

// Every lookup in this code opens a short-lived query on this one connection through WithQuery.
// Its callback copies what it needs into locals, and the manifest record is written only after the
// callback has ended.
const char* const kBanco = "Data_Base";

// A number of the manifest record written into a search text, as a number only.
std::string Numero(const platform::db::Field& Campo)
{
    // Rounding to a whole number first keeps the decimals out: a field value of 12.0 becomes "12",
    // where std::to_string on the double itself would give "12.000000". A code with a fraction
    // would be rounded to the nearest whole, so this fits integer keys only.
    return std::to_string(std::llround(Campo.AsFloat()));
}

// A field the manifest record may not carry (a name shown beside a code).
void DefineSeExiste(Query& Romaneio, const std::string& Campo, const Variant& Valor)
{
    // A field missing from the record is skipped without a message, so a misspelt name passed here
    // also goes unnoticed. Fields the closing depends on are written through FieldByName instead.
    if (platform::db::Field* campo = Romaneio.FindField(Campo))
        campo->SetValue(Valor);
}

}

// Creates the header's edits, buttons and lookups, then ties them to their searches and exits.
// Order matters: the tables of people and of F3 pairs copy the pointers as they stand, so each
// control must exist before the table that names it. DBEditMotorista, DBEditTransportadora,
// DBEditVeiculo, DBEdit13 and edtPedidoCTe are not created here and must already exist when this
// runs.
void TF_Faturamento_Detalhe_Romaneio::CriaEntradasCabecalho(platform::db::DataSource* Fonte)
{
    DBEditEntregador = CriaCampo(this, "DBEditEntregador", Panel1, Fonte, "CODIGO_ENTREGADOR");
    DBEditEntregador2 = CriaCampo(this, "DBEditEntregador2", Panel1, Fonte, "CODIGO_ENTREGADOR2");
    DBEditSetor = CriaCampo(this, "DBEditSetor", PanelSetorEntrega, Fonte, "CODIGO_SETOR_ENTREGA");
    lblPedidoCTe = Cria<Label>(this, "lblPedidoCTe", PanelNumeroRomaneio, "Pedido CT-e");
    btn_PedidoCTe = Cria<SpeedButton>(this, "btn_PedidoCTe", PanelNumeroRomaneio, "...");
    btn_transportadora = Cria<SpeedButton>(this, "btn_transportadora", PanelNumeroRomaneio, "...");
    btn_motorista = Cria<SpeedButton>(this, "btn_motorista", Panel1, "...");
    btn_entregador = Cria<SpeedButton>(this, "btn_entregador", Panel1, "...");
    btn_entregador2 = Cria<SpeedButton>(this, "btn_entregador2", Panel1, "...");
    btn_setor = Cria<SpeedButton>(this, "btn_setor", PanelSetorEntrega, "...");
    btn_veiculo = Cria<SpeedButton>(this, "btn_veiculo", Panel1, "...");
    // The plate's state: a blank entry, then the states.
    cbUF = Cria<DBLookupComboBox>(this, "cbUF", pnlPlacaVeiculo);
    cbUF->SetDataSource(Fonte);
    cbUF->SetDataField("UF_PLACA");
    cbUF->SetListSource(&DS_UF);
    cbUF->SetKeyField("UF");
    cbUF->SetListField("UF");
    // The states are sorted inside the inner SELECT, apart from the blank row. One ORDER BY over
    // the whole union would move the blank to the end, because Oracle puts nulls last in ascending
    // order.
    Q_UF.SQL().SetStrings({"SELECT CAST(NULL AS VARCHAR2(2)) UF FROM DUAL ",
                           "UNION ALL ",
                           "SELECT UF FROM (SELECT UF FROM TALVO_MAT.ESTADO WHERE UF <> '.' ORDER BY UF) "});
    lblTipoOperacao = Cria<Label>(this, "lblTipoOperacao", PanelNumeroRomaneio, "Tipo Operação");
    cbTipoOperacao = Cria<DBLookupComboBox>(this, "cbTipoOperacao", PanelNumeroRomaneio);
    cbTipoOperacao->SetDataSource(Fonte);
    cbTipoOperacao->SetDataField("ID_TIPO_OPERACAO_TRANSP");
    cbTipoOperacao->SetListSource(&DS_TIpoOperacaoTransportadora);
    cbTipoOperacao->SetKeyField("ID_TIPO_OPERACAO_TRANSP");
    cbTipoOperacao->SetListField("DESCRICAO");
    Q_TIpoOperacaoTransportadora.SQL().SetStrings(
        {"SELECT ID_TIPO_OPERACAO_TRANSP, CODIGO_INTEGRACAO_MULTICTE || ' - ' || DESCRICAO DESCRICAO ",
         "  FROM TALVO_VEN.TIPO_OPERACAO_TRANSP "});

    // The code must stay the second column, because PesquisaPalavra takes column 2 as its result.
    // :wordsearch is the parameter the search window works with in word mode.
    const std::string pessoas = "SELECT E.NOME \"Nome\", F.CODIGO_FUNCIONARIO \"Código\" "
                                "  FROM TALVO_RH.FUNCIONARIO F, TALVO_VEN.V_ENTIDADE E "
                                " WHERE E.ID_ENTIDADE = F.ID_ENTIDADE AND UPPER(E.NOME) LIKE UPPER(:wordsearch) ";
    // One row for each person entry: the edit and its button, the record's code and name fields,
    // and the message shown when the person is inactive. The driver and both deliverers thus share
    // SaidaPessoa and PesquisaPalavra, and another person needs only another row.
    struct Pessoa {
        DBEdit* edit;
        SpeedButton* botao;
        const char* codigo;
        const char* nome;
        const char* recusa;
    };
    const Pessoa pessoasDoCabecalho[] = {
        {DBEditMotorista, btn_motorista, "CODIGO_MOTORISTA", "MOTORISTA_NOME",
         "Atenção! Esse Motorista encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "},
        {DBEditEntregador, btn_entregador, "CODIGO_ENTREGADOR", "ENTREGADOR_NOME",
         "Atenção! Esse Entregador 1 encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "},
        {DBEditEntregador2, btn_entregador2, "CODIGO_ENTREGADOR2", "ENTREGADOR_NOME2",
         "Atenção! Esse Entregador 2 encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "},
    };
    for (const Pessoa& p : pessoasDoCabecalho) {
        // The handlers run long after this method has returned, when the table and its rows are
        // gone. They therefore capture copies of the texts and of the edit pointer, never a
        // reference to p.
        const std::string codigo = p.codigo, nome = p.nome, recusa = p.recusa;
        DBEdit* edit = p.edit;
        p.edit->OnExit = [this, codigo, nome, recusa](Component*) { SaidaPessoa(codigo, nome, recusa); };
        p.botao->OnClick = [this, edit, pessoas, codigo](Component*) { PesquisaPalavra(*edit, pessoas, codigo); };
    }
    btn_setor->OnClick = [this](Component*) {
        PesquisaPalavra(*DBEditSetor,
                        "SELECT DESCRICAO \"Descrição\", CODIGO_SETOR_ENTREGA \"Código\" FROM TALVO_VEN.SETOR_ENTREGA "
                        " WHERE UPPER(DESCRICAO) LIKE UPPER(:wordsearch) ",
                        "CODIGO_SETOR_ENTREGA");
    };
    btn_transportadora->OnClick = [this](Component*) {
        // The first number is the position, counted from 1, of the column whose value goes into
        // the record: 2 is the carrier's code here. Reordering the SELECT means changing these
        // numbers with it.
        PesquisaCampo(*DBEditTransportadora,
                      "SELECT E.RAZAO_SOCIAL \"Razão Social\", T.SEQUENCIAL_TRANSPORTADORA \"Código\", "
                      "       E.CPF_CNPJ \"CNPJ/CPF\" "
                      "  FROM TALVO_VEN.TRANSPORTADORA T, TALVO_VEN.V_ENTIDADE E WHERE E.ID_ENTIDADE = T.ID_ENTIDADE",
                      2, 1, 3, "SEQUENCIAL_TRANSPORTADORA");
    };
    btn_PedidoCTe->OnClick = [this](Component*) {
        // The record is read on each click, so the list follows the company and carrier as they
        // are at that moment. Only orders issued by that carrier, in situation P or A and with a
        // balance above zero, are offered.
        const Query& romaneio = Romaneio();
        const std::string sql =
            "SELECT C.ID_CTE_PEDIDO \"Pedido\", C.DATA_EMISSAO \"Data Emissao\", E.RAZAO_SOCIAL \"Emitente\", "
            "       TALVO_FIS.PKG_CTE_PEDIDO.SALDO_PEDIDO_CTE(C.ID_CTE_PEDIDO) \"Saldo Pedido\" "
            "  FROM TALVO_FIS.CTE_PEDIDO C, TALVO_VEN.ENTIDADE E, TALVO_VEN.TRANSPORTADORA T "
            " WHERE E.ID_ENTIDADE = C.ID_REMETENTE AND T.ID_ENTIDADE = C.ID_EMITENTE "
            "   AND TALVO_FIS.PKG_CTE_PEDIDO.SALDO_PEDIDO_CTE(C.ID_CTE_PEDIDO) > 0 AND C.SITUACAO IN ('P', 'A') "
            "   AND C.CODIGO_EMPRESA = " + Numero(romaneio.FieldByName("CODIGO_EMPRESA")) +
            "   AND T.SEQUENCIAL_TRANSPORTADORA = " + Numero(romaneio.FieldByName("SEQUENCIAL_TRANSPORTADORA")) +
            " ORDER BY C.ID_CTE_PEDIDO";
        // A cancelled search of the CT-e order clears it.
        if (!PesquisaCampo(*edtPedidoCTe, sql, 1, 2, 1, "ID_CTE_PEDIDO"))
            Romaneio().FieldByName("ID_CTE_PEDIDO").Clear();
    };
    btn_veiculo->OnClick = [this](Component*) {
        // Only active equipment is listed, the same condition DBEditVeiculoExit demands of a typed
        // code. The description is cut to 30 characters as in that exit, so both show the same
        // text.
        PesquisaCampo(*DBEditVeiculo,
                      "SELECT DISTINCT SUBSTR(TALVO_FRO.DESCRICAO_EQUIPAMENTO(EQ.CODIGO_EQUIPAMENTO), 1, 30) \"Descrição\", "
                      "       EQ.CODIGO_EQUIPAMENTO \"Código\", REPLACE(EQ.NUMERO_PLACA, '-', ' ') \"Placa\", "
                      "       M.NOME \"Motorista\", DECODE(EQ.CONDICAO_EQUIPAMENTO, 'P', 'Próprio', 'Terceiro') \"Transporte\" "
                      "  FROM TALVO_FRO.EQUIPAMENTO EQ "
                      "  LEFT JOIN TALVO_VEN.PARAMETRO_EQUIPAMENTO PE ON PE.CODIGO_EQUIPAMENTO = EQ.CODIGO_EQUIPAMENTO "
                      "  LEFT JOIN TALVO_RH.FUNCIONARIO M ON M.CODIGO_FUNCIONARIO = PE.CODIGO_MOTORISTA "
                      " WHERE EQ.ATIVO_INATIVO = 'A'",
                      2, 1, 3, "CODIGO_VEICULO");
    };
    btn_pesagem->OnClick = [this](Component* Sender) { btn_pesagemClick(Sender); };
    DBEditTransportadora->OnExit = [this](Component* Sender) { DBEditTransportadoraExit(Sender); };
    DBEditVeiculo->OnExit = [this](Component* Sender) { DBEditVeiculoExit(Sender); };
    edtPedidoCTe->OnExit = [this](Component* Sender) { edtPedidoCTeExit(Sender); };
    DBEditSetor->OnExit = [this](Component* Sender) { DBEditSetorExit(Sender); };

    // F3 in a code edit is its search button.
    const std::pair<DBEdit*, SpeedButton*> buscas[] = {
        {DBEditTransportadora, btn_transportadora}, {DBEditVeiculo, btn_veiculo},
        {DBEditMotorista, btn_motorista},           {DBEditEntregador, btn_entregador},
        {DBEditEntregador2, btn_entregador2},       {DBEditSetor, btn_setor},         {DBEdit13, btn_pesagem},
        {edtPedidoCTe, btn_PedidoCTe}};
    for (const auto& [edit, botao] : buscas) {
        // Before C++20 a lambda cannot portably capture a structured binding, so the pointer is
        // copied into a plain local first.
        SpeedButton* b = botao;
        edit->OnKeyDown = [b](Component*, int& Key, ShiftState) {
            if (Key == VK_F3)
                b->click();
        };
    }
}

// Runs a word search and puts the chosen code into the record field Campo. The SQL must return the
// code as its second column and take :wordsearch. When nothing is chosen, the field keeps its
// value and the exit does not run. The names and refusals are left to the edit's own exit.
void TF_Faturamento_Detalhe_Romaneio::PesquisaPalavra(DBEdit& Edit, const std::string& SQL, const std::string& Campo)
{
    Edit.SetFocus();
    // The search window is one shared object, so the SQL, the result column and the word mode are
    // set before each opening rather than relied on from an earlier search.
    TF_PesquisaGlobal& pesquisa = *F_PesquisaGlobal;
    pesquisa.Query.SQL().SetStrings({SQL});
    pesquisa.ResultField = 2;
    pesquisa.WordSearch = true;
    Variant escolhido;
    pesquisa.Open(escolhido);
    if (escolhido.IsNull())
        return;
    // The code goes into the record before the exit is called, because the exits read the record
    // and not the search result. Calling the exit here fills in the names at once, without waiting
    // for the user to leave the edit.
    Romaneio().FieldByName(Campo).SetValue(escolhido);
    if (Edit.OnExit)
        Edit.OnExit(&Edit);
}

// Like PesquisaPalavra, but through the other search window and with the result column chosen by
// the caller. Resultado counts from 1: with "Placa, UF, Pesagem, ..." and 3, the weighing ticket's
// number is stored. It returns false when nothing was chosen and leaves the field alone, so the
// caller decides what a cancelled search means; only the CT-e order's button acts on it.
bool TF_Faturamento_Detalhe_Romaneio::PesquisaCampo(DBEdit& Edit, const std::string& SQL, int Resultado,
                                                    int CampoPadrao, int OperadorPadrao, const std::string& Campo)
{
    Edit.SetFocus();
    const Variant escolhido = F_PesquisaGlobal5->Open(SQL, Resultado, CampoPadrao, OperadorPadrao, pgWordSearch, "");
    if (escolhido.IsNull())
        return false;
    Romaneio().FieldByName(Campo).SetValue(escolhido);
    // The exit may refuse the choice and abort. The value is then already in the record, and true
    // is not returned to the caller.
    if (Edit.OnExit)
        Edit.OnExit(&Edit);
    return true;
}

// Lists the company's weighing tickets that have a tare above zero and are not cancelled, newest
// number first. The NVL calls make a missing tare count as zero, which leaves the ticket out, and
// a missing cancel mark count as not cancelled. The outer join keeps tickets that have no
// category.
void TF_Faturamento_Detalhe_Romaneio::btn_pesagemClick(Component*)
{
    const Query& romaneio = Romaneio();
    PesquisaCampo(*DBEdit13,
                  "SELECT P.PLACA \"Placa\", P.UF_PLACA \"UF\", P.ID_PESAGEM \"Pesagem\", P.DATA_TARA \"Data Pesagem Tara\", "
                  "       C.DESCRICAO \"Observação\" "
                  "  FROM TALVO_PEC.PESAGEM P, TALVO_PEC.CATEGORIA_PESAGEM C "
                  " WHERE C.ID_CATEGORIA_PESAGEM (+) = P.ID_CATEGORIA_PESAGEM "
                  "   AND P.CODIGO_EMPRESA = " + Numero(romaneio.FieldByName("CODIGO_EMPRESA")) +
                  "   AND NVL(P.TARA, 0) > 0 AND NVL(P.CANCELADO, 0) = 0 "
                  "   AND P.DATA_CRIACAO BETWEEN TRUNC(SYSDATE) - 7 AND TRUNC(SYSDATE) "
                  " ORDER BY P.ID_PESAGEM DESC",
                  3, 1, 3, "ID_PESAGEM");
}

// Tells whether the MDF-e is generated automatically for this load, which decides if the transport
// page is shown. Both flags must be 1 on the same carrier. If the chosen carrier fails, the
// carrier registered under the company's own CNPJ is tried. With flags 1 and 0 on the chosen
// carrier and 1 and 1 on the company's own, the counts are 0 and then 1, so the answer is true.
bool TF_Faturamento_Detalhe_Romaneio::GeraMDFeTransportadora(double CodigoEmpresa, double SequencialTransportadora)
{
    bool gera = false;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT COUNT(*) FROM TALVO_VEN.TRANSPORTADORA ");
        q.SQL().Add(" WHERE SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA ");
        q.SQL().Add("   AND NVL(MDFE_GERAR, 0) = 1 AND NVL(GERA_MDFE_AUTOMATICO, 0) = 1 ");
        q.ParamByName("SEQUENCIAL_TRANSPORTADORA").SetAsFloat(SequencialTransportadora);
        q.Open();
        // COUNT(*) without grouping gives one row even when nothing matches, so the first field
        // can be read without an IsEmpty test.
        gera = q.Fields()[0].AsInteger() > 0;
    });
    // The second query is needed only when the first found nothing, and it needs a company: a code
    // of zero or less ends here with false.
    if (gera || CodigoEmpresa <= 0)
        return gera;
    // The company's own carrier, registered with the company's CNPJ.
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT COUNT(*) FROM TALVO_VEN.TRANSPORTADORA T, TALVO_FIS.EMPRESA E ");
        q.SQL().Add(" WHERE T.CGC = E.CGC AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA ");
        q.SQL().Add("   AND NVL(T.MDFE_GERAR, 0) = 1 AND NVL(T.GERA_MDFE_AUTOMATICO, 0) = 1 ");
        q.ParamByName("CODIGO_EMPRESA").SetAsFloat(CodigoEmpresa);
        q.Open();
        gera = q.Fields()[0].AsInteger() > 0;
    });
    return gera;
}

// Returns the product's NCM through its fiscal classification, or an empty text when the product
// is unknown or has no classification. The caller shows the text as it comes.
std::string TF_Faturamento_Detalhe_Romaneio::BuscaNCMProduto(double CodigoProduto)
{
    std::string ncm;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT C.CODIGO_NCM FROM TALVO_VEN.PRODUTO P, TALVO_FIS.CLASSIFICACAO_FISCAL C ");
        q.SQL().Add(" WHERE C.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL ");
        q.SQL().Add("   AND NVL(P.ID_CLASSIFICACAO_FISCAL, 0) > 0 AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO ");
        q.ParamByName("CODIGO_PRODUTO").SetAsFloat(CodigoProduto);
        q.Open();
        if (!q.IsEmpty())
            ncm = q.Fields()[0].AsString();
    });
    return ncm;
}

void TF_Faturamento_Detalhe_Romaneio::ExibePedidoCTe(bool Exibe)
{
    // The label, edit and button change together, so the entry is never half shown. Only
    // visibility changes here; clearing the order itself is up to the caller.
    lblPedidoCTe->Visible = edtPedidoCTe->Visible = btn_PedidoCTe->Visible = Exibe;
}

// Shows the operation type only when the parameter for the MultiCTe integration is 1. Q_Parametros
// must be open before this is called.
void TF_Faturamento_Detalhe_Romaneio::ExibeTipoOperacaoTransportadora()
{
    const bool exibe = Q_Parametros.FieldByName("ATIVAR_INTEGRACAO_MULTI_CTE").AsInteger() == 1;
    // Closing first makes a repeated call read the list again, and it leaves the list closed when
    // the integration is off.
    Q_TIpoOperacaoTransportadora.Close();
    if (exibe)
        Q_TIpoOperacaoTransportadora.Open();
    lblTipoOperacao->Visible = cbTipoOperacao->Visible = exibe;
}

// Checks the carrier and rebuilds all that depends on it: name, CT-e order entry, transport page
// and form height. It runs when the edit is left and also right after a search. An inactive
// carrier aborts in the middle, so the transport page and the height then stay as they were.
void TF_Faturamento_Detalhe_Romaneio::DBEditTransportadoraExit(Component*)
{
    Query& romaneio = Romaneio();
    // An empty code and an unregistered one are kept apart. Both clear the name and the CT-e order
    // below, but only the empty code hides the transport page without asking the database.
    const bool semTransportadora = Vazio(romaneio.FieldByName("SEQUENCIAL_TRANSPORTADORA"));
    bool encontrada = false;
    if (!semTransportadora) {
        Variant nome = Variant::Null(), entidade = Variant::Null(), conhecimento = Variant::Null();
        WithQuery(kBanco, [&](Query& q) {
            q.SQL().Add("SELECT RAZAO_SOCIAL, GERAR_CONHECIMENTO_TRANSPORTE, ID_ENTIDADE FROM TALVO_VEN.TRANSPORTADORA ");
            q.SQL().Add(" WHERE SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA ");
            q.ParamByName("SEQUENCIAL_TRANSPORTADORA").SetAsFloat(romaneio.FieldByName("SEQUENCIAL_TRANSPORTADORA").AsFloat());
            q.Open();
            encontrada = !q.IsEmpty();
            if (encontrada) {
                nome = q.FieldByName("RAZAO_SOCIAL").AsVariant();
                conhecimento = q.FieldByName("GERAR_CONHECIMENTO_TRANSPORTE").AsVariant();
                entidade = q.FieldByName("ID_ENTIDADE").AsVariant();
            }
        });
        if (encontrada) {
            // The name is written before the active check, so a refused carrier is still shown by
            // name behind the message.
            romaneio.FieldByName("RAZAO_SOCIAL").SetValue(nome);
            // A carrier with no entity counts as inactive. The null test must come first, since
            // only a real entity number can be passed to EntidadeAtiva.
            if (entidade.IsNull() || U_TALVO::EntidadeAtiva(entidade.AsFloat()) != 1) {
                MessageDlg("Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de "
                           "Entidades! ",
                           MsgDlgType::Error, mbOK);
                Abort();
            }
            ExibePedidoCTe(!conhecimento.IsNull() && conhecimento.AsInteger() == 1);
        }
    }
    // 1. No carrier, or one not registered: no name, no CT-e order.
    if (!encontrada) {
        romaneio.FieldByName("RAZAO_SOCIAL").Clear();
        romaneio.FieldByName("ID_CTE_PEDIDO").Clear();
        ExibePedidoCTe(false);
    }
    // 3, 4. The transport page by the carrier's MDF-e flags; the height follows the pages.
    tbsTransporte->TabVisible =
        !semTransportadora && GeraMDFeTransportadora(romaneio.FieldByName("CODIGO_EMPRESA").AsFloat(),
                                                     romaneio.FieldByName("SEQUENCIAL_TRANSPORTADORA").AsFloat());
    // The height is adjusted after the page's visibility is set, since it depends on which pages
    // show. The load type list is opened before PreencheDadosTransporte, which may write a load
    // type that the lookup has to display.
    AjustaAlturaFormulario();
    AbreTipoCarga(false);
    if (tbsTransporte->TabVisible)
        PreencheDadosTransporte();
    AtualizaValoresTela();
}

// Checks the vehicle, brings its description and capacity into the record and offers its standard
// crew. A refused vehicle aborts before any of these is written. The crew step is outside the test
// for a changed code, so leaving the edit again with the same vehicle can still fill in a crew
// that was emptied meanwhile.
void TF_Faturamento_Detalhe_Romaneio::DBEditVeiculoExit(Component*)
{
    Query& romaneio = Romaneio();
    // 1. The edit's text decides: an empty one clears the description.
    if (platform::text::Trim(DBEditVeiculo->Text()).empty()) {
        DefineSeExiste(romaneio, "VEICULO_DESCRICAO", Variant::Null());
        AtualizaValoresTela();
        return;
    }
    const double codigo = romaneio.FieldByName("CODIGO_VEICULO").AsFloat();
    // 2. Looked up only when the code changed.
    if (codigo != vCodigoVeiculoOld) {
        vCodigoVeiculoOld = codigo;
        Variant descricao = Variant::Null(), capacidade = Variant::Null(), ativo = Variant::Null();
        bool encontrado = false;
        WithQuery(kBanco, [&](Query& q) {
            q.SQL().Add("SELECT SUBSTR(TALVO_FRO.DESCRICAO_EQUIPAMENTO(CODIGO_EQUIPAMENTO), 1, 30) DESCRICAO, ");
            q.SQL().Add("       CAPACIDADE_CARGA, ATIVO_INATIVO ");
            q.SQL().Add("  FROM TALVO_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO ");
            q.ParamByName("CODIGO_EQUIPAMENTO").SetAsFloat(codigo);
            q.Open();
            encontrado = !q.IsEmpty();
            if (encontrado) {
                descricao = q.FieldByName("DESCRICAO").AsVariant();
                capacidade = q.FieldByName("CAPACIDADE_CARGA").AsVariant();
                ativo = q.FieldByName("ATIVO_INATIVO").AsVariant();
            }
        });
        // The steps below count on Abort not returning: the active test and the record writes are
        // meant only for a vehicle that was found.
        if (!encontrado) {
            MessageDlg("Atenção! Veículo não localizado. Verifique!", MsgDlgType::Warning, mbOK);
            Abort();
        }
        if (ativo.AsString() != "A") {
            MessageDlg("Atenção! Veículo encontra-se Inativo no sistema. Verifique!", MsgDlgType::Warning, mbOK);
            Abort();
        }
        DefineSeExiste(romaneio, "VEICULO_DESCRICAO", descricao);
        // A null capacity empties the record's field, while the caption on the freight page shows
        // it as zero with three decimals.
        DefineSeExiste(romaneio, "CAPACIDADE_CARGA", capacidade);
        // A vehicle's own capacity takes the place of its fleet type's on the freight page.
        if (codigo > 0)
            lblCapacidade->Caption = platform::text::FormatFloat(",0.000", capacidade.IsNull() ? 0 : capacidade.AsFloat());
        // The table freight follows the vehicle, only where the dialog closes the freight (its queries
        // are prepared only then).
        if (Console().frete)
            edtValorFreteExit(edtValorFrete);
        // The focus moves on to the driver only after a changed vehicle, and only if that edit can
        // take the focus at the moment.
        if (DBEditMotorista->CanFocus())
            DBEditMotorista->SetFocus();
    }
    // 3. Whether or not it changed: the standard crew into empty crew edits.
    if (platform::text::Trim(DBEditMotorista->Text()).empty() && platform::text::Trim(DBEditEntregador->Text()).empty())
        PreencheEquipe(codigo);
    AtualizaValoresTela();
}

// Fills driver, deliverer and plate from the vehicle's parameters. DBEditVeiculoExit calls it only
// while the driver and first deliverer edits are both empty, so a typed crew is not replaced. Each
// code goes through the same exit as a typed one, so an inactive person is refused here too, and
// that abort leaves the plate unfilled.
void TF_Faturamento_Detalhe_Romaneio::PreencheEquipe(double CodigoVeiculo)
{
    Query& romaneio = Romaneio();
    double motorista = 0, entregador = 0;
    Variant placa = Variant::Null();
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT NVL(P.CODIGO_MOTORISTA, 0) CODIGO_MOTORISTA, M.NOME MOTORISTA_NOME, ");
        q.SQL().Add("       NVL(P.CODIGO_ENTREGADOR, 0) CODIGO_ENTREGADOR, E.NOME ENTREGADOR_NOME, ");
        // The trailer's plate is preferred and the equipment's own plate is used when there is
        // none. For the trailer "AAA" and the vehicle "BBB" the result is "AAA"; with no trailer
        // plate it is "BBB".
        q.SQL().Add("       NVL(EQ.PLACA_CARRETA, EQ.NUMERO_PLACA) PLACA, EQ.CAPACIDADE_CARGA ");
        q.SQL().Add("  FROM TALVO_VEN.PARAMETRO_EQUIPAMENTO P, TALVO_RH.FUNCIONARIO M, TALVO_RH.FUNCIONARIO E, ");
        q.SQL().Add("       TALVO_FRO.EQUIPAMENTO EQ ");
        q.SQL().Add(" WHERE P.CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO ");
        q.SQL().Add("   AND M.CODIGO_FUNCIONARIO = P.CODIGO_MOTORISTA ");
        q.SQL().Add("   AND E.CODIGO_FUNCIONARIO = P.CODIGO_ENTREGADOR ");
        q.SQL().Add("   AND EQ.CODIGO_EQUIPAMENTO = P.CODIGO_EQUIPAMENTO ");
        q.ParamByName("CODIGO_EQUIPAMENTO").SetAsFloat(CodigoVeiculo);
        q.Open();
        // This return leaves only the callback, not the method. Both codes then stay 0 and the
        // plate null, which leads to case c below.
        if (q.IsEmpty())
            return;
        motorista = q.FieldByName("CODIGO_MOTORISTA").AsFloat();
        entregador = q.FieldByName("CODIGO_ENTREGADOR").AsFloat();
        placa = q.FieldByName("PLACA").AsVariant();
    });
    if (motorista > 0 && entregador == 0) {
        // a. A driver without a deliverer: driver and plate again without the deliverer.
        WithQuery(kBanco, [&](Query& q) {
            // This query uses the first one's joins without the deliverer's, so the row already
            // found there is found here as well and is read without an IsEmpty test.
            q.SQL().Add("SELECT NVL(P.CODIGO_MOTORISTA, 0) CODIGO_MOTORISTA, NVL(EQ.PLACA_CARRETA, EQ.NUMERO_PLACA) PLACA ");
            q.SQL().Add("  FROM TALVO_VEN.PARAMETRO_EQUIPAMENTO P, TALVO_RH.FUNCIONARIO M, TALVO_FRO.EQUIPAMENTO EQ ");
            q.SQL().Add(" WHERE P.CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO ");
            q.SQL().Add("   AND M.CODIGO_FUNCIONARIO = P.CODIGO_MOTORISTA ");
            q.SQL().Add("   AND EQ.CODIGO_EQUIPAMENTO = P.CODIGO_EQUIPAMENTO ");
            q.ParamByName("CODIGO_EQUIPAMENTO").SetAsFloat(CodigoVeiculo);
            q.Open();
            motorista = q.FieldByName("CODIGO_MOTORISTA").AsFloat();
            placa = q.FieldByName("PLACA").AsVariant();
        });
        // Code first, exit second: SaidaPessoa takes the code from the record, so the other order
        // would look up the previous person.
        romaneio.FieldByName("CODIGO_MOTORISTA").SetAsFloat(motorista);
        DBEditMotorista->OnExit(DBEditMotorista);
        romaneio.FieldByName("CODIGO_ENTREGADOR").Clear();
        DefineSeExiste(romaneio, "ENTREGADOR_NOME", Variant::Null());
        // With its code just cleared, this exit makes no query and only empties the deliverer's
        // name.
        DBEditEntregador->OnExit(DBEditEntregador);
    } else if (motorista != 0 || entregador != 0) {
        // b. Any other crew sets both.
        romaneio.FieldByName("CODIGO_MOTORISTA").SetAsFloat(motorista);
        romaneio.FieldByName("CODIGO_ENTREGADOR").SetAsFloat(entregador);
        DBEditMotorista->OnExit(DBEditMotorista);
        DBEditEntregador->OnExit(DBEditEntregador);
    } else {
        // c. No crew: only the equipment's plate.
        placa = U_TALVO::RetornaCampo("TALVO_FRO.EQUIPAMENTO", "NUMERO_PLACA", "CODIGO_EQUIPAMENTO", "", Variant(CodigoVeiculo));
        // The names are emptied together with the codes, because no exit runs in this branch to do
        // it.
        for (const char* campo : {"CODIGO_MOTORISTA", "CODIGO_ENTREGADOR"})
            romaneio.FieldByName(campo).Clear();
        for (const char* campo : {"MOTORISTA_NOME", "ENTREGADOR_NOME"})
            DefineSeExiste(romaneio, campo, Variant::Null());
    }
    // A typed plate is never overwritten.
    if (Vazio(romaneio.FieldByName("PLACA_VEICULO")))
        romaneio.FieldByName("PLACA_VEICULO").SetValue(placa);
}

// The common exit of the driver and both deliverers. It looks the code up among the employees,
// writes the name, or null if there is none, into CampoNome and refuses a person whose entity is
// not active. CampoCodigo and CampoNome must belong to the same person, since nothing here checks
// the pair.
void TF_Faturamento_Detalhe_Romaneio::SaidaPessoa(const std::string& CampoCodigo, const std::string& CampoNome,
                                                 const std::string& Recusa)
{
    Query& romaneio = Romaneio();
    Variant nome = Variant::Null(), entidade = Variant::Null();
    if (!Vazio(romaneio.FieldByName(CampoCodigo))) {
        WithQuery(kBanco, [&](Query& q) {
            q.SQL().Add("SELECT NOME, ID_ENTIDADE FROM TALVO_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = :CODIGO ");
            q.ParamByName("CODIGO").SetAsFloat(romaneio.FieldByName(CampoCodigo).AsFloat());
            q.Open();
            if (!q.IsEmpty()) {
                nome = q.FieldByName("NOME").AsVariant();
                entidade = q.FieldByName("ID_ENTIDADE").AsVariant();
            }
        });
    }
    // Written in every case, so the name of an earlier person does not stay beside a new, empty or
    // unknown code. On a refusal the name is already shown when the message appears.
    DefineSeExiste(romaneio, CampoNome, nome);
    // A code not registered only empties the name.
    if (!nome.IsNull() && (entidade.IsNull() || U_TALVO::EntidadeAtiva(entidade.AsFloat()) != 1)) {
        MessageDlg(Recusa, MsgDlgType::Error, mbOK);
        Abort();
    }
}

// Turns the sector code that the user types into the internal ID_SETOR_ENTREGA, which is stored
// beside it. An empty or unknown code sets both the id and the description to null without a
// message, so the id never belongs to a different code.
void TF_Faturamento_Detalhe_Romaneio::DBEditSetorExit(Component*)
{
    Query& romaneio = Romaneio();
    // Leaving the edit must not write to a record that is not being edited, so in any other state
    // the exit does nothing, not even the refresh of the screen values.
    if (romaneio.State() != platform::db::DatasetState::Edit)
        return;
    Variant id = Variant::Null(), descricao = Variant::Null();
    if (!Vazio(romaneio.FieldByName("CODIGO_SETOR_ENTREGA"))) {
        WithQuery(kBanco, [&](Query& q) {
            q.SQL().Add("SELECT ID_SETOR_ENTREGA, DESCRICAO FROM TALVO_VEN.SETOR_ENTREGA ");
            q.SQL().Add(" WHERE CODIGO_SETOR_ENTREGA = :CODIGO_SETOR_ENTREGA ");
            q.ParamByName("CODIGO_SETOR_ENTREGA").SetAsFloat(romaneio.FieldByName("CODIGO_SETOR_ENTREGA").AsFloat());
            q.Open();
            if (!q.IsEmpty()) {
                id = q.FieldByName("ID_SETOR_ENTREGA").AsVariant();
                descricao = q.FieldByName("DESCRICAO").AsVariant();
            }
        });
    }
    romaneio.FieldByName("ID_SETOR_ENTREGA").SetValue(id);
    DefineSeExiste(romaneio, "DESCRICAO_SETOR_ENTREGA", descricao);
    AtualizaValoresTela();
}

// Has the order checked against the carrier now in the record. RecusaPedidoCTe answers with the
// reason for a refusal, and an empty text means the order is accepted. No order at all is accepted
// too.
void TF_Faturamento_Detalhe_Romaneio::edtPedidoCTeExit(Component*)
{
    Query& romaneio = Romaneio();
    if (Vazio(romaneio.FieldByName("ID_CTE_PEDIDO")))
        return;
    const std::string recusa = RecusaPedidoCTe(romaneio.FieldByName("ID_CTE_PEDIDO").AsFloat(),
                                               romaneio.FieldByName("SEQUENCIAL_TRANSPORTADORA").AsFloat());
    if (recusa.empty())
        return;
    // The kind of dialog is derived from the refusal text itself, so rewording a message in
    // RecusaPedidoCTe may also need a change in TipoRecusaPedidoCTe. The focus is set back before
    // Abort, as nothing after Abort runs; the refused number stays in the record for correction.
    MessageDlg(recusa, U_Faturamento_Detalhe_Romaneio::TipoRecusaPedidoCTe(recusa), mbOK);
    edtPedidoCTe->SetFocus();
    Abort();
}

// Creates the entry note and the controls of the MDF-e data page and ties them to their searches
// and exits. The panels, tbsTransporte and PageControl1 must exist already. Only the SQL of the
// load type list is set here; AbreTipoCarga opens it when it is needed.
void TF_Faturamento_Detalhe_Romaneio::CriaEntradasTransporte(platform::db::DataSource* Fonte)
{
    DBEditNotaEntrada = CriaCampo(this, "DBEditNotaEntrada", PanelSetorEntrega, Fonte, "SEQUENCIAL_NOTA_ENTRADA");
    btn_nota_entrada = Cria<SpeedButton>(this, "btn_nota_entrada", PanelSetorEntrega, "...");
    pgcTransporte = Cria<PageControl>(this, "pgcTransporte", tbsTransporte);
    pgcTransporte->Align = AlignMode::Client;
    tbsDadosMDFe = Cria<TabSheet>(this, "tbsDadosMDFe", pgcTransporte, "Dados MDF-e");
    cbTipoCarga = Cria<DBLookupComboBox>(this, "cbTipoCarga", tbsDadosMDFe);
    cbTipoCarga->SetDataSource(Fonte);
    cbTipoCarga->SetDataField("TIPO_CARGA");
    cbTipoCarga->SetListSource(&DS_TipoCarga);
    // The key and list names must match the quoted column aliases of the SQL set on Q_TipoCarga
    // below, accents included.
    cbTipoCarga->SetKeyField("Código");
    cbTipoCarga->SetListField("Descrição");
    DBEditProdutoPredominante = CriaCampo(this, "DBEditProdutoPredominante", tbsDadosMDFe, Fonte, "CODIGO_PRODUTO");
    btn_produto = Cria<SpeedButton>(this, "btn_produto", tbsDadosMDFe, "...");
    DBEditDescProduto = CriaCampo(this, "DBEditDescProduto", tbsDadosMDFe, Fonte, "DESC_PRODUTO");
    DBEditDescProduto->ReadOnly = true;
    lblNCM = Cria<Label>(this, "lblNCM", tbsDadosMDFe, "-");
    lblGTIN = Cria<Label>(this, "lblGTIN", tbsDadosMDFe);
    DBEditCepInicial = CriaCampo(this, "DBEditCepInicial", tbsDadosMDFe, Fonte, "CEP_INICIAL");
    btn_cep_inicial = Cria<SpeedButton>(this, "btn_cep_inicial", tbsDadosMDFe, "...");
    DBEditCepFinal = CriaCampo(this, "DBEditCepFinal", tbsDadosMDFe, Fonte, "CEP_FINAL");
    btn_cep_final = Cria<SpeedButton>(this, "btn_cep_final", tbsDadosMDFe, "...");
    Q_TipoCarga.SQL().SetStrings({"SELECT CODIGO \"Código\", DESCRICAO \"Descrição\" FROM TALVO_FIS.V_TIPO_CARGA ORDER BY CODIGO"});

    // The manifest's number is read at the click, and its export warehouse leads to the supplier.
    // Since a note used by any manifest is left out, the one already on this manifest is not
    // offered again. The stored value is the note's sequential key in column 2, not the visible
    // number in column 1.
    btn_nota_entrada->OnClick = [this](Component*) {
        // The notes of the export warehouse's supplier not yet tied to a manifest.
        PesquisaCampo(*DBEditNotaEntrada,
                      "SELECT N.NUMERO_NOTA \"Numero Nota\", N.SEQUENCIAL_NOTA_ENTRADA \"Chave         \", "
                      "       N.DATA_EMISSAO \"Data Emissão\" "
                      "  FROM TALVO_MAT.NOTA_ENTRADA N, TALVO_MAT.FORNECEDOR F, TALVO_VEN.ENTIDADE E, "
                      "       TALVO_VEN.ARMAZEM_EXPORTACAO A, TALVO_VEN.ROMANEIO R "
                      " WHERE F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR AND E.ID_ENTIDADE = F.ID_ENTIDADE "
                      "   AND A.ID_ENTIDADE = E.ID_ENTIDADE AND A.ID_ARMAZEM_EXPORTACAO = R.ID_ARMAZEM_EXPORTACAO "
                      "   AND R.SEQUENCIAL_ROMANEIO = " + Numero(Romaneio().FieldByName("SEQUENCIAL_ROMANEIO")) +
                      "   AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.ROMANEIO X "
                      "                    WHERE X.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) ",
                      2, 1, 1, "SEQUENCIAL_NOTA_ENTRADA");
    };
    btn_produto->OnClick = [this](Component*) {
        PesquisaCampo(*DBEditProdutoPredominante,
                      "SELECT CODIGO_PRODUTO \"Código\", DESCRICAO \"Descrição\" FROM TALVO_VEN.PRODUTO", 1, 2, 1,
                      "CODIGO_PRODUTO");
    };
    const std::string ceps = "SELECT CEP \"CEP\", LOGRADOURO \"Logradouro\" FROM TALVO_FIN.CEP";
    // Both CEP entries get the same handlers, each with its own edit and field. The loop's values
    // are copied into locals because the handlers outlive the loop and structured bindings cannot
    // be captured portably.
    for (auto [edit, botao, campo] : {std::tuple{DBEditCepInicial, btn_cep_inicial, "CEP_INICIAL"},
                                      std::tuple{DBEditCepFinal, btn_cep_final, "CEP_FINAL"}}) {
        DBEdit* e = edit;
        const std::string c = campo;
        e->OnExit = [this, e, c](Component*) { SaidaCep(*e, c); };
        botao->OnClick = [this, e, c, ceps](Component*) { PesquisaCampo(*e, ceps, 1, 1, 1, c); };
    }
    DBEditNotaEntrada->OnExit = [this](Component* Sender) { DBEditNotaEntradaExit(Sender); };
    DBEditNotaEntrada->OnKeyDown = [this](Component*, int& Key, ShiftState) {
        if (Key == VK_F3)
            btn_nota_entrada->click();
    };
    DBEditProdutoPredominante->OnExit = [this](Component* Sender) { DBEditProdutoPredominanteExit(Sender); };
    PageControl1->OnChange = [this](Component* Sender) { PageControl1Change(Sender); };
}

// Copies the number and issue date of the chosen entry note into the record. An empty or unknown
// key sets both to null, so details of an earlier note do not remain; no message is shown.
void TF_Faturamento_Detalhe_Romaneio::DBEditNotaEntradaExit(Component*)
{
    Query& romaneio = Romaneio();
    Variant numero = Variant::Null(), emissao = Variant::Null();
    if (!Vazio(romaneio.FieldByName("SEQUENCIAL_NOTA_ENTRADA"))) {
        WithQuery(kBanco, [&](Query& q) {
            q.SQL().Add("SELECT NUMERO_NOTA, DATA_EMISSAO FROM TALVO_MAT.NOTA_ENTRADA ");
            q.SQL().Add(" WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA ");
            q.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(romaneio.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat());
            q.Open();
            if (!q.IsEmpty()) {
                numero = q.FieldByName("NUMERO_NOTA").AsVariant();
                emissao = q.FieldByName("DATA_EMISSAO").AsVariant();
            }
        });
    }
    romaneio.FieldByName("NOTA_ENTRADA").SetValue(numero);
    romaneio.FieldByName("DATA_EMISSAO").SetValue(emissao);
}

// Checks the predominant product and fills its description, its sequential key and the NCM and
// GTIN captions. Besides the edit's own exit, PreencheDadosTransporte calls it directly after
// writing a default code, so a bad default meets the same refusal as a typed one.
void TF_Faturamento_Detalhe_Romaneio::DBEditProdutoPredominanteExit(Component*)
{
    Query& romaneio = Romaneio();
    if (Vazio(romaneio.FieldByName("CODIGO_PRODUTO")))
        return;
    const double codigo = romaneio.FieldByName("CODIGO_PRODUTO").AsFloat();
    Variant descricao = Variant::Null(), sequencial = Variant::Null();
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT DESCRICAO, SEQUENCIAL_PRODUTO FROM TALVO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO ");
        q.ParamByName("CODIGO_PRODUTO").SetAsFloat(codigo);
        q.Open();
        if (!q.IsEmpty()) {
            descricao = q.FieldByName("DESCRICAO").AsVariant();
            sequencial = q.FieldByName("SEQUENCIAL_PRODUTO").AsVariant();
        }
    });
    // A product that exists with a blank description is treated like one that does not exist. The
    // code, the description and both captions are reset before the focus goes back, so the page
    // does not show data of a product that was refused.
    if (descricao.IsNull() || platform::text::Trim(descricao.AsString()).empty()) {
        MessageDlg("Produto não encontrado. Por favor, verifique!", MsgDlgType::Error, mbOK);
        romaneio.FieldByName("CODIGO_PRODUTO").Clear();
        romaneio.FieldByName("DESC_PRODUTO").Clear();
        lblNCM->Caption = "-";
        lblGTIN->Caption = "";
        DBEditProdutoPredominante->SetFocus();
        Abort();
    }
    romaneio.FieldByName("DESC_PRODUTO").SetValue(descricao);
    // The record holds two keys of the same product, the code typed by the user and this
    // sequential one. They are written from the same row so that they agree.
    romaneio.FieldByName("SQ_PRODUTO_PREDOMINANTE").SetValue(sequencial);
    ExibeClassificacaoProduto(codigo);
}

void TF_Faturamento_Detalhe_Romaneio::ExibeClassificacaoProduto(double CodigoProduto)
{
    lblNCM->Caption = BuscaNCMProduto(CodigoProduto);
    // The barcode sources are partly kept by company, so the company chosen in the console goes
    // along with the product. A product with no NCM or no GTIN leaves its caption blank.
    lblGTIN->Caption = BuscaGTINProduto(CodigoProduto, Console().EmpresaEscolhida());
}

// Accepts an empty CEP or one registered in the CEP table, compared as text exactly as the record
// holds it. Any other is cleared before the focus returns to the edit. Campo must be the field
// shown in Edit.
void TF_Faturamento_Detalhe_Romaneio::SaidaCep(DBEdit& Edit, const std::string& Campo)
{
    platform::db::Field& cep = Romaneio().FieldByName(Campo);
    if (Vazio(cep))
        return;
    bool existe = false;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT 1 FROM TALVO_FIN.CEP WHERE CEP = :CEP ");
        q.ParamByName("CEP").SetAsString(cep.AsString());
        q.Open();
        existe = !q.IsEmpty();
    });
    if (existe)
        return;
    MessageDlg("CEP Inexistente. Por Favor, verifique!", MsgDlgType::Error, mbOK);
    cep.Clear();
    Edit.SetFocus();
    Abort();
}

// Tries the material's barcode, then the product's EAN within an approved range, then its EAN of
// nature M. In the second source, a contract "1234567" with standard 13 leaves 6 digits, so a
// range starting at 1 begins at "1234567000001"; the equal length makes the text comparison follow
// the numeric order. NVL on the standard keeps rows where it is null, which a bare <> 'UI' would
// drop in Oracle.
std::string TF_Faturamento_Detalhe_Romaneio::BuscaGTINProduto(double CodigoProduto, double CodigoEmpresa)
{
    // Each source in order; the first that gives a code wins.
    const std::vector<std::vector<std::string>> fontes = {
        {"SELECT TRIM(M.CODIGO_BARRA) FROM TALVO_VEN.PRODUTO P, TALVO_MAT.MATERIAL M ",
         " WHERE M.CODIGO_MATERIAL = P.CODIGO_MATERIAL AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO ",
         "   AND M.TIPO_MATERIAL = 'M' AND NVL(M.PADRAO_CODIGO_BARRA, ' ') <> 'UI' "},
        {"SELECT MIN(TRIM(E.CODIGO_EAN)) FROM TALVO_VEN.PRODUTO_EAN E, TALVO_MAT.EAN_HOMOLOGADO H ",
         " WHERE E.NATUREZA = 'P' AND TO_NUMBER(TALVO.SO_NUMERO(E.CODIGO_PRODUTO)) = :CODIGO_PRODUTO ",
         "   AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA AND NVL(E.PADRAO, ' ') <> 'UI' ",
         "   AND H.PADRAO - LENGTH(H.CONTRATO) BETWEEN 1 AND 6 ",
         "   AND LENGTH(TRIM(E.CODIGO_EAN)) = H.PADRAO ",
         "   AND TRIM(E.CODIGO_EAN) BETWEEN H.CONTRATO || LPAD(TO_CHAR(H.FAIXA_PRODUTO_INICIAL), H.PADRAO - LENGTH(H.CONTRATO), '0') ",
         "                              AND H.CONTRATO || LPAD(TO_CHAR(H.FAIXA_PRODUTO_FINAL), H.PADRAO - LENGTH(H.CONTRATO), '0') "},
        {"SELECT MIN(TRIM(E.CODIGO_EAN)) FROM TALVO_VEN.PRODUTO_EAN E ",
         " WHERE E.NATUREZA = 'M' AND TO_NUMBER(TALVO.SO_NUMERO(E.CODIGO_PRODUTO)) = :CODIGO_PRODUTO ",
         "   AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA AND NVL(E.PADRAO, ' ') <> 'UI' "},
    };
    for (const auto& linhas : fontes) {
        std::string gtin;
        WithQuery(kBanco, [&](Query& q) {
            q.SQL().SetStrings(linhas);
            q.ParamByName("CODIGO_PRODUTO").SetAsFloat(CodigoProduto);
            // The first source has no company parameter, so it is looked for and set only where
            // the SQL names it.
            if (platform::db::Param* empresa = q.Params().FindParam("CODIGO_EMPRESA"))
                empresa->SetAsFloat(CodigoEmpresa);
            q.Open();
            // The MIN sources return one row even when nothing matches, with a null value. The
            // test for an empty text after the loop's query, not IsEmpty alone, is what moves on
            // to the next source.
            if (!q.IsEmpty())
                gtin = platform::text::Trim(q.Fields()[0].AsString());
        });
        if (!gtin.empty())
            return gtin;
    }
    // No source gave a code: the caller receives an empty text, not an error.
    return {};
}

// With Reabre the list is closed and read again, so changed load types appear. Without it an open
// list is left as it is and only a closed one is opened, which makes repeated calls cheap.
void TF_Faturamento_Detalhe_Romaneio::AbreTipoCarga(bool Reabre)
{
    if (Reabre)
        Q_TipoCarga.Close();
    if (!Q_TipoCarga.Active())
        Q_TipoCarga.Open();
}

// Proposes defaults for the transport page from the console's parameters. Each value is written
// only into an empty field, so what the user typed or an earlier call filled in stays. It runs
// each time the carrier's exit finds the transport page visible, so it must remain harmless when
// repeated.
void TF_Faturamento_Detalhe_Romaneio::PreencheDadosTransporte()
{
    Query& romaneio = Romaneio();
    const Query& parametros = Console().Q_Parametros;
    // Without open parameters there are no defaults to read, and the page is left as it is.
    if (!parametros.Active())
        return;
    // 1. The console's load type.
    if (!Vazio(parametros.FieldByName("TIPO_CARGA")) && Vazio(romaneio.FieldByName("TIPO_CARGA"))) {
        AbreTipoCarga(false);
        romaneio.FieldByName("TIPO_CARGA").SetValue(parametros.FieldByName("TIPO_CARGA").AsVariant());
    }
    // 2. The console's predominant product.
    const platform::db::Field& produto = parametros.FieldByName("SEQ_PRODUTO_PREDOMINANTE");
    // The parameter holds the sequential key, while the exit works from the product code, so the
    // code is fetched and stored first. If none is found, the code stays empty and the exit
    // returns without a message.
    if (!Vazio(produto) && Vazio(romaneio.FieldByName("CODIGO_PRODUTO"))) {
        romaneio.FieldByName("CODIGO_PRODUTO")
            .SetValue(U_TALVO::RetornaCampo("TALVO_VEN.PRODUTO", "CODIGO_PRODUTO", "SEQUENCIAL_PRODUTO", "",
                                            produto.AsVariant()));
        romaneio.FieldByName("SQ_PRODUTO_PREDOMINANTE").SetValue(produto.AsVariant());
        DBEditProdutoPredominanteExit(DBEditProdutoPredominante);
    }
    // 3. The company's CEP and the first customer's in loading order.
    if (parametros.FieldByName("PREENCHER_CEP_AUTOMATICAMENTE").AsInteger() != 1)
        return;
    if (Vazio(romaneio.FieldByName("CEP_INICIAL")) && !Vazio(romaneio.FieldByName("PRODUTO_PREDOMINANTE_CEP")))
        romaneio.FieldByName("CEP_INICIAL").SetValue(romaneio.FieldByName("PRODUTO_PREDOMINANTE_CEP").AsVariant());
    // A final CEP already present ends the method before the query on the orders.
    if (!Vazio(romaneio.FieldByName("CEP_FINAL")))
        return;
    Variant cep = Variant::Null();
    // Only the first row counts, so the order with the lowest loading position decides; orders
    // without a position sort last in Oracle. The left join keeps an order whose customer is not
    // found. If that first customer has no CEP, the next one is not tried and CEP_FINAL stays
    // empty.
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT C.CEP FROM TALVO_VEN.PEDIDO P ");
        q.SQL().Add("  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE ");
        q.SQL().Add(" WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ");
        q.SQL().Add(" ORDER BY P.ORDEM_CARREGAMENTO ");
        q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
        q.Open();
        if (!q.IsEmpty())
            cep = q.Fields()[0].AsVariant();
    });
    if (!platform::text::Trim(cep.AsString()).empty())
        romaneio.FieldByName("CEP_FINAL").SetValue(cep);
}

// Reacts only when the transport page becomes the active one. It then starts on the MDF-e data and
// reads the load types again, whereas the carrier's exit is content with a list that is already
// open.
void TF_Faturamento_Detalhe_Romaneio::PageControl1Change(Component*)
{
    if (PageControl1->ActivePage() != tbsTransporte)
        return;
    pgcTransporte->SetActivePage(tbsDadosMDFe);
    AbreTipoCarga(true);
}
