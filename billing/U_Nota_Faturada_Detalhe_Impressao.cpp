/*
 * Prints bank payment slips for the notes of one manifest, either through a bank's own export with
 * numbers given by the user or as laser slips built title by title. The free functions at the top
 * hold the bank and billing-method rules. Abre loads the notes, FormShow preselects them, and the
 * selection becomes an id filter appended to a saved base query. The laser path then takes each
 * row in turn: obtain the bank number, fill a TgbTitulo, add the bank's and the method's
 * instructions, print. The id filter and the query texts are shared state, reset before a print.
 */
#include "billing/U_Nota_Faturada_Detalhe_Impressao.h"

#include "billing/U_DistribuicaoZidovuve.h"
#include "billing/U_Faturamento.h"
#include "billing/U_Faturamento_Consultas.h"
#include "billing/U_MensagemNossoNumero.h"
#include "billing/U_nota_faturada.h"
#include "core/C_PesquisaGlobal.h"
#include "core/U_ImpressaoExportacoes.h"
#include "core/U_Preview.h"
#include "core/C_Global_Form.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "core/U_TALVO_Validacoes.h"
#include "finance/gbBoleto5.h"
#include "billing/U_Impressao_Boleto.h"
#include "finance/gbCobranca.h"
#include "platform/db/Database.h"
#include "platform/text/DateTime.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;
using namespace U_Nota_Faturada_Detalhe_Impressao;

namespace U_Nota_Faturada_Detalhe_Impressao {

// The mask pads to at least eleven digits, so 123 becomes 00000000123 and passes, while a
// twelve-digit number comes out longer and is refused.
bool NumeroBoletoValido(double Numero)
{
    return platform::text::FormatFloat("00000000000", Numero).size() == 11;
}

// Banks 107 and 741 go out under code 237. Other codes are written without padding or decimals, so
// 1 gives 1 and not 001.
std::string CodigoBancoBoleto(double Banco)
{
    return Banco == 107 || Banco == 741 ? "237" : platform::text::FormatFloat("0", Banco);
}

// The order of the tests decides. Bank 741 wins over everything; next, a missing print portfolio
// is replaced by a bank rule or by the title's own portfolio; last, bank 399 overrides a given one
// when the collection type is 0. For 399 without a print portfolio, registered 1 gives CSB and any
// other value CNR; with one, values other than 0 and 1 keep the given text.
std::string Carteira(double Banco, const std::string& CarteiraImpressao, const std::string& CarteiraTitulo,
                     int CobrancaRegistrada, int TipoCobrancaCarteira, const std::string& MetodoFaturamento)
{
    if (Banco == 741)
        return "19";
    if (CarteiraImpressao.empty()) {
        if (Banco == 453) return "CS-46";
        if (Banco == 422 && MetodoFaturamento == "METODO_H") return "02";
        if (Banco == 399) return CobrancaRegistrada == 1 ? "CSB" : "CNR";
        return CarteiraTitulo;
    }
    if (Banco == 399 && TipoCobrancaCarteira == 0 && CobrancaRegistrada == 1)
        return "CSB";
    if (Banco == 399 && TipoCobrancaCarteira == 0 && CobrancaRegistrada == 0)
        return "CNR";
    return CarteiraImpressao;
}

std::string TextoBanco(const std::string& Texto, const ValoresTextoBanco& Valores)
{
    using platform::text::FloatToStr;
    using platform::text::FormatFloat;
    // The marker stands for a whole phrase and not just the amount, so a title without abatement
    // leaves no half sentence behind: at 0 the marker is replaced by nothing.
    const std::string abatimento =
        Valores.abatimento > 0
            ? " Conceder Abatimento de R$" + FormatFloat(",0.00", Valores.abatimento) + " sobre o Valor do Título"
            : "";
    const std::pair<const char*, std::string> marcadores[] = {
        {"<numero nota>", Valores.nota},          {"<numero pedido>", Valores.pedido},
        {"<codigo cliente>", Valores.cliente},    {"<codigo agente>", Valores.agente},
        {"<valor abatimento>", abatimento},       {"<valor_multa>", FloatToStr(Valores.multa)}};
    std::string texto = Texto;
    // The markers are replaced one after another on the same text, so a marker inside an inserted
    // value is replaced as well if it comes later in the table.
    for (const auto& [marcador, valor] : marcadores)
        texto = U_TALVO::SubstituiTexto(texto, marcador, valor);
    return texto;
}

// Picks the extra instruction lines by billing method; the first matching case wins, and with no
// match the result stays as constructed. The fatura flag tells the caller to change the document
// kind.
InstrucoesMetodo InstrucoesDoMetodo(const DadosInstrucao& D)
{
    using platform::text::FloatToStr;
    InstrucoesMetodo r;
    if (D.metodo == "METODO_B" && D.empresa_local == 1) {
        // The limit is exclusive: 300.01 gets 5 days, exactly 300 gets 20.
        r.linhas = {"  ",
                    D.valor > 300 ? "PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO"
                                  : "PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO",
                    "  ", "C.N.P.J./CEDENTE - " + D.cgc_cedente, "  "};
        // Two fillers stand in for the blank line and the text that the bank step adds. Without a
        // bank text the list has 5 + 2 + 1 = 8 entries; with one, 2 from the bank step and 6 from
        // here make 8 again. Correspondent 320 differs, as its text comes without the blank line.
        if (!D.texto_banco)
            r.linhas.insert(r.linhas.end(), {"  ", "  "});
        r.linhas.push_back("(" + D.cliente_representante + ") (NF: " + D.nota + ")");
    } else if (D.metodo == "METODO_H" && D.banco == 107) {
        r.fatura = true;
        // multa multiplies the value directly, with no division by 100: 0.002 on 1500 prints a
        // charge of 3.00.
        r.linhas = {"Após o vencimento cobrar R$" + platform::text::FormatFloat(",0.00", D.multa * D.valor) +
                        " diários, referentes a mora.",
                    "Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto."};
    } else if (D.metodo == "METODO_E" && !D.texto_banco && D.correspondente != "320") {
        r.fatura = true;
        // Here multa is printed as a percentage as it stands, 2 giving 2%. The case needs an empty
        // bank text, so a bank's own wording takes the place of these lines.
        r.linhas = {"Apos o vencimento cobrar " + FloatToStr(D.multa) + "%"};
        if (D.banco == 453) {
            r.linhas.push_back("Sujeito a protesto apos 05 dias do vencimento");
        } else {
            r.linhas.push_back("Sujeito a protesto apos 03 dias do vencimento");
            r.linhas.push_back("***Ordem de pagamento nao quita o boleto***");
        }
    }
    return r;
}

// Gives the day of the year in three digits, then the last digit of the year: 1 February of a year
// ending in 9 is day 32 and yields 0329.
std::string VencimentoJuliano(platform::text::DateTime Vencimento)
{
    int ano = 0, mes = 0, dia = 0;
    platform::text::DecodeDate(Vencimento, ano, mes, dia);
    // The difference from 1 January is 0 on that day itself, hence the + 1. DateOf drops the time,
    // so a due date that carries hours counts as the same day.
    const int diaDoAno =
        static_cast<int>(platform::text::DateOf(Vencimento) - platform::text::EncodeDate(ano, 1, 1)) + 1;
    return platform::text::FormatFloat("000", diaDoAno) + std::to_string(ano % 10);
}

}

namespace {

}

platform::ui::ComponentRef<TF_Nota_Faturada_Detalhe_Impressao> F_Nota_Faturada_Detalhe_Impressao;

// Builds the controls and the query texts in code; this body opens none of the queries. The notes
// are loaded by Abre, and the settings that depend on the company by FormShow.
TF_Nota_Faturada_Detalhe_Impressao::TF_Nota_Faturada_Detalhe_Impressao(Component* AOwner, std::string AName)
    : TFilter(AOwner, std::move(AName)), RDprint(U_Preview::PrintUiPadrao())
{
    Caption = "Detalhe Nota Faturada";
    Label1 = new Label(this, "Label1", this);
    Label1->Caption = "Banco";
    CurrencyEdit1 = new CurrencyEdit(this, "CurrencyEdit1", this);
    CurrencyEdit1->DisplayFormat = "0";
    CurrencyEdit1->OnExit = [this](Component* s) { CurrencyEdit1Exit(s); };
    b_banco = new SpeedButton(this, "b_banco", this);
    b_banco->Hint = "Pesquisa Bancos";
    b_banco->OnClick = [this](Component* s) { b_bancoClick(s); };
    L_NomeBanco = new Label(this, "L_NomeBanco", this);
    CurrencyEdit2 = new CurrencyEdit(this, "CurrencyEdit2", this);
    CurrencyEdit2->DisplayFormat = "0";
    (new Label(this, "Label2", this))->Caption = "Nro. 1º Boleto";
    CurrencyEdit3 = new CurrencyEdit(this, "CurrencyEdit3", this);
    CurrencyEdit3->DisplayFormat = "0";
    (new Label(this, "Label3", this))->Caption = "Confirme Nro. 1º Boleto";
    DateEdit1 = new DateEdit(this, "DateEdit1", this);
    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->MultiSelect = true;
    DBGrid1->SetDataSource(&DS_Nota);
    DBGrid1->Columns = {{"CODIGO_BANCO", "Banco"},     {"NOTA_SAIDA", "Nota"},      {"VALOR_TOTAL", "Valor"},
                        {"DATA_EMISSAO", "Emissão"},   {"RAZAO_SOCIAL", "Cliente"}, {"DESCRICAO", "Cidade"},
                        {"UF", "UF"},                  {"SITUACAO", "Situação"}};
    CheckBox1 = new CheckBox(this, "CheckBox1", this);
    CheckBox1->Caption = "Selecionar Todos";
    CheckBox1->OnClick = [this](Component* s) { CheckBox1Click(s); };
    b_imprime = CriaBotaoBarra(*this, ToolBar1, "b_imprime", "&Imprimir", "");
    b_imprime->OnClick = [this](Component* s) { b_imprimeClick(s); };
    B_ImpressaoLaser = CriaBotaoBarra(*this, ToolBar1, "B_ImpressaoLaser", "Impressão a &Laser", "", 130);
    B_ImpressaoLaser->OnClick = [this](Component* s) { B_ImpressaoLaserClick(s); };
    b_Sair = CriaBotaoBarra(*this, ToolBar1, "b_Sair", "&Sair", "");
    b_Sair->OnClick = [this](Component* Sender) { b_SairClick(Sender); };
    OnShow = [this](Component* s) { FormShow(s); };
    // Hooked to the opening and not applied once, because the list is closed and reopened after a
    // print.
    Q_Nota.AfterOpen = [this](platform::db::Dataset& Q) { Q_NotaAfterOpen(Q); };
    Width = 720;
    Height = 460;
    // Label2 and Label3 have no member, so they are found by the names given at creation; renaming
    // one means changing it here too.
    const std::tuple<Control*, int, int, int, int> lugares[] = {
        {Label1, 8, 48, 60, 13},         {CurrencyEdit1, 70, 44, 60, 21},  {b_banco, 132, 44, 23, 21},
        {L_NomeBanco, 160, 48, 240, 13}, {dynamic_cast<Control*>(FindComponent("Label2")), 8, 76, 100, 13},
        {CurrencyEdit2, 110, 72, 110, 21}, {dynamic_cast<Control*>(FindComponent("Label3")), 230, 76, 140, 13},
        {CurrencyEdit3, 372, 72, 110, 21}, {DateEdit1, 500, 72, 100, 21}, {DBGrid1, 4, 104, 696, 280},
        {CheckBox1, 8, 392, 140, 17}};
    for (const auto& [controle, esquerda, topo, largura, altura] : lugares)
        U_DistribuicaoZidovuve::Posiciona(controle, esquerda, topo, largura, altura);

    // The manifest's notes with open slip titles and their payer: the title's customer, or for a
    // dealer manifest the note's, with the note's order category; the payer's daily interest (its
    // own, else the collection kind's), the manifest's dealer orders and its distribution.
    const auto notas = [](const std::string& Cliente, const std::string& Categoria) {
        // Cliente is the alias whose CODIGO_CLIENTE joins the payer. Categoria is an extra column
        // that must bring its own trailing comma, as it is pasted between two others. Street and
        // postal code both follow ENDERECO_COBRANCA: when that is null both come from the main
        // address, so the two do not mix.
        return std::vector<std::string>{
            "SELECT /*PRG#4492*/ DISTINCT T.CODIGO_BANCO, N.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA, N.VALOR_TOTAL,",
            "       N.DATA_EMISSAO, C.CGC, C.INSCRICAO_ESTADUAL, C.RAZAO_SOCIAL," + Categoria,
            "       DECODE(C.ENDERECO_COBRANCA, NULL, C.ENDERECO, C.ENDERECO_COBRANCA) ENDERECO,",
            "       DECODE(C.ENDERECO_COBRANCA, NULL, C.CEP, C.CEP_COBRANCA) CEP,",
            "       C.CIDADE DESCRICAO, C.UF, DECODE(T.SITUACAO, 'G', 'Gerado', 'I', 'Impresso') SITUACAO,",
            "       NVL(C.PERCENTUAL_MORA_DIARIA, E.PERCENTUAL_MORA_DIARIA) / 100 MORA,",
            "       " + U_Faturamento::PedidosRevendedorRomaneio("R") + " ZIDOVUVE, R.DISTRIBUIR",
            "  FROM TALVO_FIN.TITULO_RECEBER T",
            "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA",
            "  JOIN TALVO_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
            "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = " + Cliente + ".CODIGO_CLIENTE",
            "  LEFT JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = N.SEQUENCIAL_ROMANEIO",
            " WHERE N.SEQUENCIAL_ROMANEIO = :romaneio AND E.TIPO = 'CO' AND T.DATA_LIQUIDACAO IS NULL",
            " ORDER BY N.NOTA_SAIDA"};
    };
    // Q_Nota starts with the title's customer as payer; Q_NotaZidovuve holds the other text, which
    // Abre copies into Q_Nota when it is wanted.
    Q_Nota.SQL().SetStrings(notas("T", ""));
    Q_NotaZidovuve.SQL().SetStrings(notas("N", " N.SEQUENCIAL_CATEGORIA_PEDIDO,"));
    // A title of the manifest's notes (or of one note) indexed by other than index 1.
    Q_Indice.SQL().AddStrings(
        {"SELECT /*PRG#4492*/ 1 FROM TALVO_FIN.TITULO_RECEBER T",
         "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA",
         " WHERE N.SEQUENCIAL_ROMANEIO = :sequencial_romaneio AND NVL(T.CODIGO_INDICE, 1) <> 1",
         "   AND (:nota = 'F' OR N.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida)"});
    U_Impressao_Boleto::SqlImpressaoBoleto(Q_Impressao_Boleto.SQL());
    // Finds the bank number of the newest title whose number has eleven characters; FormShow
    // proposes the one after it.
    Q_SequenciaBoleto.SQL().AddStrings(
        {"SELECT /*PRG#4492*/ NUMERO_TITULO_BANCO FROM TALVO_FIN.TITULO_RECEBER",
         " WHERE SEQUENCIAL_TITULO_RECEBER = (SELECT MAX(SEQUENCIAL_TITULO_RECEBER) FROM TALVO_FIN.TITULO_RECEBER",
         "                                     WHERE LENGTH(NUMERO_TITULO_BANCO) = 11)"});
    // The open slip titles with their payer, issuer, bank and account (the title's own or the
    // bank's default); the caller filters the notes on the outer alias t.
    Q_Impressao_Boleto_Laser.SQL().AddStrings(
        {"SELECT /*PRG#4492*/ t.*, t.VALOR * t.MORA_DIARIA / 100 MORA_SOBRE_VALOR FROM (",
         "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.DATA_EMISSAO, T.NUMERO_TITULO_BANCO,",
         "       DECODE(B.NUMERO_DOCUMENTO_BOLETO, 'P', TO_CHAR(PE.NUMERO_PEDIDO), 'N', TO_CHAR(N.NOTA_SAIDA),",
         "              T.NUMERO_TITULO) NUMERO_TITULO,",
         "       DECODE(B.NUMERO_DOCUMENTO_BOLETO, 'P', TO_CHAR(PE.NUMERO_PEDIDO), 'N', TO_CHAR(N.NOTA_SAIDA),",
         "              T.NUMERO_TITULO) NUMERO_DOCUMENTO, T.ID_ESPECIE_COBRANCA, FP.EMAIL_FINANCEIRO,",
         "       NVL(T.MORA_DIARIA, 0) MORA_DIARIA, T.DATA_DESCONTO, T.CODIGO_REPRESENTANTE,",
         "       ROUND(T.VALOR * NVL(T.MULTA, 0) / 100, 2) VALOR_MULTA,",
         "       DECODE(E.IMPRESSAO_VENCIMENTO_FAT, 'O', T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO) DATA_VENCIMENTO,",
         "       DECODE(:OPCAO_VALOR, 0, T.VALOR * NVL(TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :DATA_BASE), 1),",
         "              TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER)) VALOR,",
         "       ROUND(DECODE(:OPCAO_VALOR, 0, T.VALOR * NVL(TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, :DATA_BASE), 1),",
         "                    TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER))",
         "             * NVL(T.DESCONTO, 0) / 100, 2) VALOR_DESCONTO,",
         "       DECODE(T.CODIGO_BANCO, 756, '001', TALVO_FIN.PARCELA(T.SEQUENCIAL_TITULO_RECEBER)) PARCELA,",
         "       T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL EMPRESA_LOCAL, T.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA,",
         "       N.CODIGO_CLIENTE, N.CODIGO_CLIENTE || '/' || T.CODIGO_REPRESENTANTE CODIGO_CLIENTE_REPRESENTANTE,",
         "       NVL((SELECT SUM(NVL(TO_NUMBER(REPLACE(REPLACE(IT.COMPLEMENTO, ' ', ''), '.', ',')), 0))",
         "              FROM TALVO_FIN.INSTRUCAO_TITULO IT",
         "              JOIN TALVO_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA",
         "             WHERE IT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER",
         "               AND IC.CAMPO_MODIFICACAO = 'A' AND IC.TIPO_COMPLEMENTO = 'N'), 0) DESCONTO_ABATIMENTO,",
         "       PE.NUMERO_PEDIDO,",
         "       C.RAZAO_SOCIAL NOME_CLIENTE, TALVO.SO_NUMERO(C.CGC) CNPJ_CLIENTE, C.TIPO_PESSOA TIPO_INSCRICAO,",
         "       C.ENDERECO || ' ' || C.NUMERO ENDERECO, C.BAIRRO, TALVO.SO_NUMERO(C.CEP) CEP, C.CIDADE, C.UF,",
         "       EMP.RAZAO_SOCIAL NOME_EMPRESA, EMP.CGC CNPJ, T.CODIGO_BANCO, E.CARTEIRA, NVL(E.MULTA, 0) MULTA,",
         "       DECODE(T.SEQ_CONTA_CORRESPONDENTE, NULL, B.LOCAL_PAGAMENTO, BCOR.LOCAL_PAGAMENTO) LOCAL_PAGAMENTO,",
         "       K.CARTEIRA_IMPRESSAO, K.ESPECIE_BOLETO, NVL(K.TIPO_COBRANCA_CARTEIRA, 0) TIPO_COBRANCA_CARTEIRA,",
         "       NVL(E.TIPO_IDENTIFICADOR_BOLETO, 4) TIPO_IDENTIFICADOR_BOLETO, NVL(E.COBRANCA_REGISTRADA, 1) COBRANCA_REGISTRADA,",
         "       NVL(CC.IMPRIME_ENDERECO_CEDENTE, 0) IMPRIME_ENDERECO_CEDENTE,",
         "       CC.ENDERECO || ',' || CC.NUMERO_ENDERECO || ' - ' || CC.BAIRRO || ' - ' || CC.CIDADE || ' - ' || CC.UF ||",
         "           ' - CEP: ' || CC.CEP ENDERECO_CEDENTE,",
         "       EMPC.CEP || ' - ' || EMPC.CIDADE || ' - ' || EMPC.UF COMPLEMENTO_CEDENTE,",
         "       CC.USO_BANCO_COBRANCA, NVL(CC.IMPRIME_DIGITO_VERIFICADOR, 0) IMPRIME_DIGITO_VERIFICADOR,",
         "       CC.ACEITE_COBRANCA, NVL(CC.CIP, '000') CIP, CC.TIPO_CONTA, CC.CODIGO_EMPRESA_BANCO,",
         "       CC.IDENTIFICACAO_EMPRESA_COBRANCA,",
         "       NVL(DECODE(T.SEQ_CONTA_CORRESPONDENTE, NULL, CC.IMPRIME_SACADOR_AVALISTA, COR.IMPRIME_SACADOR_AVALISTA), 0)",
         "           IMPRIME_SACADOR_AVALISTA,",
         "       DECODE(T.SEQ_CONTA_CORRESPONDENTE, NULL, CC.SACADOR_AVALISTA, COR.SACADOR_AVALISTA) SACADOR_AVALISTA,",
         "       NVL(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE) SEQ_CONTA_CORRENTE_DEFAULT,",
         "       CC.NUMERO_CONTA CONTA_CORRENTE_DEFAULT, CC.DIGITO DIGITO_CONTA_CORRENTE_DEFAULT,",
         "       CC.AGENCIA CODIGO_AGENCIA_DEFAULT, NVL(CC.NOME, EMP.RAZAO_SOCIAL) NOME_CEDENTE,",
         "       DECODE(B.TIPO_NUMERACAO_BOLETO, 'B', B.CODIGO_EMPRESA_BANCO, CC.CODIGO_CEDENTE) CODIGO_CEDENTE,",
         "       DECODE(B.TIPO_NUMERACAO_BOLETO, 'B', B.DIGITO_EMPRESA_BANCO, CC.DIGITO_CEDENTE) DIGITO_CEDENTE,",
         "       NVL(CC.UTILIZA_COBREBEMX, 0) UTILIZA_COBREBEMX,",
         "       TALVO_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(T.CODIGO_BANCO, CC.CODIGO_CEDENTE || CC.DIGITO_CEDENTE)",
         "           CODIGO_CEDENTE_FORMATADO,",
         "       T.SEQ_CONTA_CORRESPONDENTE, COR.CODIGO_BANCO BANCO_CORRESPONDENTE",
         "  FROM TALVO_FIN.TITULO_RECEBER T",
         "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA",
         "  JOIN TALVO_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
         "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
         "  JOIN TALVO_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = T.CODIGO_EMPRESA",
         "  JOIN TALVO_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO",
         "  LEFT JOIN TALVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = T.SEQUENCIAL_PEDIDO",
         "  LEFT JOIN TALVO_FIN.PARAMETROS FP ON FP.CODIGO_EMPRESA = T.CODIGO_EMPRESA",
         "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE CC",
         "         ON CC.SEQUENCIAL_CONTA_CORRENTE = NVL(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE)",
         "  LEFT JOIN TALVO_FIS.EMPRESA EMPC ON EMPC.CODIGO_EMPRESA = NVL(CC.CODIGO_EMPRESA, T.CODIGO_EMPRESA)",
         "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE COR ON COR.SEQUENCIAL_CONTA_CORRENTE = T.SEQ_CONTA_CORRESPONDENTE",
         "  LEFT JOIN TALVO_FIN.BANCO BCOR ON BCOR.CODIGO_BANCO = COR.CODIGO_BANCO",
         "  LEFT JOIN TALVO_FIN.CARTEIRA K ON K.CODIGO_BANCO = T.CODIGO_BANCO AND K.CARTEIRA = E.CARTEIRA",
         " WHERE E.TIPO = 'CO' AND T.DATA_LIQUIDACAO IS NULL AND (:BANCO = 0 OR T.CODIGO_BANCO = :BANCO)",
         ") t"});
    Q_Parametros.SQL().AddStrings({"SELECT /*PRG#4492*/ VALOR_MINIMO_BOLETO, TAXA_ADICIONAL, DESCONTO_ABATIMENTO_BOLETO",
                                   "  FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :codigo_empresa"});
    Q_ParametrosFinanceiro.SQL().AddStrings({"SELECT /*PRG#4492*/ IMPRIME_COMPROVANTE_ENTREGA, CAMINHO_IMAGENS_COBREBEMX",
                                             "  FROM TALVO_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    Q_DadosCedente.SQL().AddStrings(
        {"SELECT /*PRG#4492*/ E.RAZAO_SOCIAL CEDENTE, E.CGC, E.ENDERECO, E.CEP, E.BAIRRO, E.CIDADE, E.UF",
         "  FROM TALVO_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :EMPRESA"});
    // The title's account and its correspondent's, each with its agency.
    Q_AgenciaBoleto.SQL().AddStrings(
        {"SELECT /*PRG#4492*/ NVL(A.CODIGO_AGENCIA, C.AGENCIA) CODIGO_AGENCIA_DEFAULT, C.DIGITO_AGENCIA DIGITO_AGENCIA_DEFAULT,",
         "       C.NUMERO_CONTA NUMERO_CONTA_DEFAULT, C.DIGITO DIGITO_CONTA_DEFAULT, C.PREFIXO_BOLETO PREFIXO_BOLETO_DEFAULT,",
         "       NVL(AR.CODIGO_AGENCIA, R.AGENCIA) CODIGO_AGENCIA_CORRESPONDENTE,",
         "       R.DIGITO_AGENCIA DIGITO_AGENCIA_CORRESPONDENTE, R.NUMERO_CONTA NUMERO_CONTA_CORRESPONDENTE,",
         "       R.DIGITO DIGITO_CONTA_CORRESPONDENTE",
         "  FROM DUAL",
         "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE",
         "  LEFT JOIN TALVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA",
         "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE R ON R.SEQUENCIAL_CONTA_CORRENTE = :SEQ_CONTA_CORRESPONDENTE",
         "  LEFT JOIN TALVO_FIN.AGENCIA AR ON AR.SEQUENCIAL_AGENCIA = R.SEQUENCIAL_AGENCIA"});
    // The account's own slip text when it uses one, else the bank's.
    Q_Observacao_Banco.SQL().AddStrings(
        {"SELECT /*PRG#4492*/ DECODE(C.UTILIZA_OBSERVACAO_BOLETO, 1, C.OBSERVACAO_BOLETO, B.OBSERVACAO_BOLETO) OBSERVACAO_BOLETO",
         "  FROM TALVO_FIN.BANCO B",
         "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE",
         " WHERE B.CODIGO_BANCO = :BANCO"});
    // Hooked at the end of the constructor, where the SQL texts that the handler saves are
    // complete.
    OnCreate = [this](Component* Sender) { FormCreate(Sender); };
}

// The design-time texts of the two slip queries, which the prints filter afresh each time.
void TF_Nota_Faturada_Detalhe_Impressao::FormCreate(Component*)
{
    // The prints append their filters to the live query texts. Starting again from these copies
    // keeps the filter of one print out of the next.
    sql_impressao_boleto = Q_Impressao_Boleto.SQL().Text();
    sql_boleto_laser = Q_Impressao_Boleto_Laser.SQL().Text();
}

TF_Nota_Faturada_Detalhe_Impressao::~TF_Nota_Faturada_Detalhe_Impressao() = default;

// An Empresa of 0 means that no company was given, and the user's current one applies.
double TF_Nota_Faturada_Detalhe_Impressao::EmpresaDasNotas() const
{
    return Empresa != 0 ? Empresa : U_TALVO::EmpresaAtual().AsFloat();
}

// Depends on RamoAtividade, which FormShow loads, so the answer counts from the moment the form is
// shown.
bool TF_Nota_Faturada_Detalhe_Impressao::Carne() const { return U_nota_faturada::RamoCarne(RamoAtividade); }

// Must be called before the form is shown, because FormShow selects rows of Q_Nota and reads the
// bank from it. The text is swapped while the query is closed and before the parameter is set.
void TF_Nota_Faturada_Detalhe_Impressao::Abre(double Romaneio, bool Zidovuve)
{
    Q_Nota.Close();
    if (Zidovuve)
        Q_Nota.SQL().SetText(Q_NotaZidovuve.SQL().Text());
    Q_Nota.ParamByName("romaneio").SetAsFloat(Romaneio);
    Q_Nota.Open();
    Q_Indice.Close();
    Q_Indice.ParamByName("sequencial_romaneio").SetAsFloat(Romaneio);
    // The value F switches the single-note condition off, so the 0 given as note id has no effect
    // and the whole manifest is tested.
    Q_Indice.ParamByName("nota").SetAsString("F");
    Q_Indice.ParamByName("sequencial_nota_saida").SetAsFloat(0);
    Q_Indice.Open();
    // The base date serves to convert indexed titles. It is open for input, starting at the
    // server's date, when at least one title has an index other than 1; a null index counts as 1.
    DateEdit1->Enabled = !Q_Indice.IsEmpty();
    if (DateEdit1->Enabled)
        DateEdit1->SetDate(platform::text::DateOf(U_TALVO::DataHoraServidor()));
    Q_Indice.Close();
}

void TF_Nota_Faturada_Detalhe_Impressao::SelecionaTodas()
{
    // Starts from an empty selection, adds the rows by their 1-based position and ends on the
    // first record, from which FormShow reads the bank.
    DBGrid1->ClearSelection();
    for (int linha = 1; linha <= Q_Nota.RecordCount(); ++linha)
        DBGrid1->select_row(linha, ssCtrl);
    Q_Nota.First();
}

void TF_Nota_Faturada_Detalhe_Impressao::FormShow(Component*)
{
    // A missing setting becomes an empty text, which equals none of the method names tested later,
    // so the general branches apply.
    const auto configuracao = [](const char* Coluna) {
        const Variant valor = U_TALVO::LeConfiguracao(Coluna);
        return valor.IsNull() ? std::string() : valor.AsString();
    };
    Metodo_Faturamento = configuracao("calculo_faturamento");
    Calculo_Mora = configuracao("calculo_mora");
    Calculo_Multa = configuracao("calculo_multa");
    const Variant laser = U_TALVO::RetornaCampo("TALVO_FIN.PARAMETROS", "IMPRIME_BOLETO_LASER", "CODIGO_EMPRESA", "",
                                                Variant(EmpresaDasNotas()));
    // A parameter of 1 swaps the two buttons: the numbered print is disabled and the laser print
    // shown. Null counts as not set.
    const bool imprimeLaser = !laser.IsNull() && laser.AsFloat() == 1;
    b_imprime->Enabled = !imprimeLaser;
    B_ImpressaoLaser->Visible = imprimeLaser;
    ArrumaBarraFerramentas(*ToolBar1);
    RamoAtividade = U_TALVO::RamoAtividadeEmpresa(EmpresaDasNotas());
    SelecionaTodas();
    // SelecionaTodas has left the cursor on the first note, so its bank is proposed; an empty list
    // gives 0, which stands for all banks.
    CurrencyEdit1->SetValue(Q_Nota.IsEmpty() ? 0 : Q_Nota.FieldByName("CODIGO_BANCO").AsFloat());
    CurrencyEdit1Exit(nullptr);
    // A value other than 0 closes both number fields and sets them to 0. With 0 or null they
    // receive a proposal, or stay as they are if no earlier number is found.
    if (!laser.IsNull() && laser.AsFloat() != 0) {
        for (auto* campo : {CurrencyEdit2, CurrencyEdit3}) {
            campo->Enabled = false;
            campo->Color = clMenu;
            campo->SetValue(0);
        }
    } else {
        Q_SequenciaBoleto.Close();
        Q_SequenciaBoleto.Open();
        if (!Q_SequenciaBoleto.IsEmpty()) {
            // The last number plus one, so 457 gives 458. Both fields receive it, and the
            // comparison in PreparaImpressao therefore holds until the user changes one of them.
            const double proximo = Q_SequenciaBoleto.FieldByName("NUMERO_TITULO_BANCO").AsFloat() + 1;
            for (auto* campo : {CurrencyEdit2, CurrencyEdit3}) {
                campo->Enabled = true;
                campo->Color = clWindow;
                campo->SetValue(proximo);
            }
        }
        Q_SequenciaBoleto.Close();
    }
    SetActiveControl(CurrencyEdit1);
}

void TF_Nota_Faturada_Detalhe_Impressao::CurrencyEdit1Exit(Component*)
{
    // 0 stands for no bank filter and needs no lookup; further down, a code without a name clears
    // the label.
    if (CurrencyEdit1->Value() == 0) {
        L_NomeBanco->Caption = "<Todos>";
        return;
    }
    const Variant nome =
        U_TALVO::RetornaCampo("TALVO_FIN.BANCO", "NOME", "CODIGO_BANCO", "", Variant(CurrencyEdit1->Value()));
    L_NomeBanco->Caption = nome.IsNull() ? "" : nome.AsString();
}

void TF_Nota_Faturada_Detalhe_Impressao::b_bancoClick(Component*)
{
    // An existing search window is borrowed and left alive; otherwise one is created and held by
    // propria, which destroys it on return.
    Owned<TF_PesquisaGlobal> propria;
    TF_PesquisaGlobal* pesquisa = F_PesquisaGlobal.get();
    if (!pesquisa) {
        propria.reset(Create<TF_PesquisaGlobal>(&App()));
        pesquisa = propria.get();
    }
    pesquisa->Query.SQL().SetText("SELECT /*PRG#4492*/ CODIGO_BANCO CODIGO, NOME FROM TALVO_FIN.BANCO"
                                  " WHERE UPPER(NOME) LIKE :WordSearch ORDER BY NOME");
    pesquisa->ResultField = 1;
    pesquisa->WordSearch = true;
    Variant escolhido;
    pesquisa->Open(escolhido);
    // Null means that nothing was chosen, and the bank stays as it was.
    if (escolhido.IsNull())
        return;
    CurrencyEdit1->SetValue(escolhido.AsFloat());
    // The exit handler is called by hand so that the name follows a code set from here.
    CurrencyEdit1Exit(nullptr);
}

void TF_Nota_Faturada_Detalhe_Impressao::b_SairClick(Component*) { Close(); }

void TF_Nota_Faturada_Detalhe_Impressao::Q_NotaAfterOpen(platform::db::Dataset& DataSet)
{
    DataSet.FieldByName("VALOR_TOTAL").DisplayFormat = ",0.00";
}

void TF_Nota_Faturada_Detalhe_Impressao::CheckBox1Click(Component*) { SelecionaTodas(); }

// Hands the selected notes to the slip queries and returns their distinct banks in order of first
// appearance. Notes 10, 11 and 12 with banks 341, 237 and 341 give the ids 10,11,12 and the banks
// 341 and 237. It appends, so the caller must have emptied clausula_in and key 0 before. It also
// moves the cursor of Q_Nota.
std::vector<double> TF_Nota_Faturada_Detalhe_Impressao::EntregaSelecionadas()
{
    std::vector<double> bancos;
    for (const auto linha : DBGrid1->SelectedRows()) {
        Q_Nota.GotoBookmark(linha);
        const double nota = Q_Nota.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat();
        // Where Carne() holds, the ids travel through the CLAUSULA_IN table under key 0, otherwise
        // as text inside the SQL. PreparaBanco and the laser print test the same condition; the
        // three must agree, or the filter would look for ids where none were put.
        if (Carne())
            U_TALVO::InsereClausulaIn(0, Variant(nota));
        else
            clausula_in += (clausula_in.empty() ? "" : ",") + Q_Nota.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsString();
        const double b = Q_Nota.FieldByName("CODIGO_BANCO").AsFloat();
        if (std::find(bancos.begin(), bancos.end(), b) == bancos.end())
            bancos.push_back(b);
    }
    return bancos;
}

// Checks the typed numbers and returns the banks to print. Abort leaves the method, so the notes
// are collected after the checks have passed.
std::vector<double> TF_Nota_Faturada_Detalhe_Impressao::PreparaImpressao()
{
    // Both carriers of ids are emptied because EntregaSelecionadas appends to them; leftovers
    // would print notes of an earlier selection.
    clausula_in.clear();
    U_TALVO::LimpaClausulaIn(0);
    const double primeiro = CurrencyEdit2->Value();
    if (primeiro == 0) {
        MessageDlg(kDigiteNumero, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    // The first number is asked for twice. A mismatch clears both fields, so the user has to enter
    // both again.
    if (primeiro != CurrencyEdit3->Value()) {
        MessageDlg(kNumeroNaoConfere, MsgDlgType::Warning, mbOK);
        CurrencyEdit2->SetText("");
        CurrencyEdit3->SetText("");
        SetActiveControl(CurrencyEdit2);
        platform::db::Abort();
    }
    // The eleven-digit limit is tested for the Carne() case alone.
    if (Carne() && !NumeroBoletoValido(primeiro)) {
        MessageDlg(kNumeroInvalido, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    std::vector<double> bancos = EntregaSelecionadas();
    const double escolhido = CurrencyEdit1->Value();
    // With a bank chosen, the others are dropped from the list, which may leave it empty, and then
    // nothing prints. The ids of their notes stay in the filter, but PreparaBanco also passes the
    // bank to the slip query.
    if (escolhido != 0)
        std::erase_if(bancos, [escolhido](double b) { return b != escolhido; });
    return bancos;
}

void TF_Nota_Faturada_Detalhe_Impressao::b_imprimeClick(Component*)
{
    // Each bank of the selection prints its own titles through its own export, the numbers
    // carried on from one bank to the next.
    const std::vector<double> bancos = PreparaImpressao();
    double proximo = CurrencyEdit2->Value();
    for (const double b : bancos) {
        // PreparaBanco receives the number before the addition and returns its title count.
        // Starting at 100, a bank with 3 titles prints from 100 and the next one starts at 103. It
        // must run before the export, as it sets banco and the slip query for this bank.
        proximo += PreparaBanco(b, proximo);
        const Variant exportacao =
            U_TALVO::RetornaCampo("TALVO_FIN.BANCO", "PROCEDURE_IMPRIME_BOLETO", "CODIGO_BANCO", "", Variant(b));
        // The export runs under the bank-slip caller, and a bank without a procedure name passes
        // an empty one.
        U_ImpressaoExportacoes::ImprimePorNome(U_ImpressaoExportacoes::Chamador::BoletoBanco, [&] {
            ImprimeBanco(exportacao.IsNull() ? "" : exportacao.AsString());
        });
    }
    // Reopened so that the list shows the state of the titles after the print.
    Q_Nota.Close();
    Q_Nota.Open();
}

// Sets up the slip query for one bank, opens it to count the titles and closes it again; text and
// parameters stay set. The count is the step by which the caller moves on to the next bank's first
// number.
int TF_Nota_Faturada_Detalhe_Impressao::PreparaBanco(double Banco, double PrimeiroBoleto)
{
    banco = Banco;
    Q_Impressao_Boleto.Close();
    // Back to the unfiltered text, since the lines below are appended; a second bank would
    // otherwise get the filter and the order clause twice.
    Q_Impressao_Boleto.SQL().SetText(sql_impressao_boleto);
    if (Carne())
        Q_Impressao_Boleto.SQL().Add(
            "and nota_saida.sequencial_nota_saida in ( SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0) ");
    else  // ids of the dialog's own note list
        Q_Impressao_Boleto.SQL().Add("and nota_saida.sequencial_nota_saida in (" + clausula_in + ")");
    Q_Impressao_Boleto.SQL().Add(" order by titulo_receber.numero_titulo ");
    // The parameters are set after the text is complete, and before the query opens.
    Q_Impressao_Boleto.ParamByName("numero_primeiro_boleto").SetAsFloat(PrimeiroBoleto);
    Q_Impressao_Boleto.ParamByName("banco").SetAsFloat(Banco);
    Q_Impressao_Boleto.ParamByName("data_base").SetAsDateTime(DateEdit1->Date());
    Q_Impressao_Boleto.Open();
    const int titulos = Q_Impressao_Boleto.RecordCount();
    Q_Impressao_Boleto.Close();
    return titulos;
}

void TF_Nota_Faturada_Detalhe_Impressao::ImprimeBanco(const std::string& Exportacao)
{
    U_ImpressaoExportacoes::ExecutaExportacao(Exportacao, &VariavelDataset, &VariavelImpressora);
}

void TF_Nota_Faturada_Detalhe_Impressao::B_ImpressaoLaserClick(Component*)
{
    // The query itself would take 0 as no bank filter, but the laser print asks for one bank.
    if (CurrencyEdit1->Value() == 0) {
        MessageDlg(kBanco000, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    // Without this test an empty selection would build the filter "in ()" from an empty list,
    // which is not valid SQL.
    if (DBGrid1->SelectedRows().empty()) {
        MessageBox(kSelecioneNota, ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
        platform::db::Abort();
    }
    // The ids are emptied before they are collected, as in PreparaImpressao. The returned banks
    // are not needed here, because the bank comes from the field.
    clausula_in.clear();
    U_TALVO::LimpaClausulaIn(0);
    EntregaSelecionadas();
    Query& L = Q_Impressao_Boleto_Laser;
    L.Close();
    L.SQL().SetText(sql_boleto_laser);
    // The filter sits outside the inner select, so it reaches the columns through the alias t; the
    // one in PreparaBanco uses table names instead.
    if (Carne())
        L.SQL().Add(" WHERE t.sequencial_nota_saida in ( SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0) ");
    else  // ids of the dialog's own note list
        L.SQL().Add(" WHERE t.sequencial_nota_saida in (" + clausula_in + ") ");
    L.SQL().Add(" ORDER BY t.nota_saida ");
    L.ParamByName("BANCO").SetAsFloat(CurrencyEdit1->Value());
    L.ParamByName("DATA_BASE").SetAsDateTime(DateEdit1->Date());
    // 0 takes the title's full value times its index on the base date, or times 1 if there is no
    // index: 100 at an index of 2.5 gives 250. Other values take the open balance.
    L.ParamByName("OPCAO_VALOR").SetAsInteger(0);
    L.Open();
    if (L.IsEmpty()) {
        MessageDlg(kSemBoletos, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    if (L.FieldByName("CONTA_CORRENTE_DEFAULT").IsNull()) {
        MessageDlg(kSemConta, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    Q_ParametrosFinanceiro.Close();
    Q_ParametrosFinanceiro.ParamByName("CODIGO_EMPRESA").SetAsFloat(L.FieldByName("CODIGO_EMPRESA").AsFloat());
    Q_ParametrosFinanceiro.Open();
    if (U_TALVO::PodeImprimirBoletosNota(L.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat()))
        for (; !L.Eof(); L.Next())
            ImprimeTituloLaser();
    L.Close();
    Q_Nota.Close();
    Q_Nota.Open();
}

namespace {

// Lets the database package generate the number for the title, then reads it back from the title's
// own row. A null number comes back as an empty text.
std::string NossoNumero(double Titulo)
{
    Query gera(nullptr, "Q_GeraNossoNumero", "Data_Base");
    gera.SQL().AddStrings({"BEGIN", "  TALVO_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO(:p_sequencial_titulo_receber);", "END;"});
    gera.ParamByName("p_sequencial_titulo_receber").SetAsFloat(Titulo);
    {
        // The generation has its own transaction, committed before the number is read back; if
        // ExecSQL throws, Commit is not reached.
        platform::db::Transaction transacao(gera.GetDatabase());
        gera.ExecSQL();
        transacao.Commit();
    }
    const Variant numero = U_TALVO::RetornaCampo("TALVO_FIN.TITULO_RECEBER", "NUMERO_TITULO_BANCO",
                                                 "SEQUENCIAL_TITULO_RECEBER", "", Variant(Titulo));
    return numero.IsNull() ? "" : numero.AsString();
}

// The accounts that print through the outside slip component keep its checks and its
// nosso-número rule; the slip itself is drawn by the engine.
void ConfereContaComponente(Query& L, std::string& NumeroBoletoTitulo)
{
    const Variant caminho = U_TALVO::RetornaCampo("TALVO_FIN.PARAMETROS", "CAMINHO_IMAGENS_COBREBEMX", "CODIGO_EMPRESA",
                                                  "", Variant(L.FieldByName("CODIGO_EMPRESA").AsFloat()));
    // The company must have an image path, blanks counting as missing; otherwise the print stops
    // here.
    if (caminho.IsNull() || platform::text::Trim(caminho.AsString()).empty()) {
        MessageDlg(kSemCaminhoImagens, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    // Bank 104 loses the first character of its number, 80012345 becoming 0012345. The argument is
    // a reference, so the shortened number is the one that goes on the slip, and the check below
    // sees it after the cut.
    if (L.FieldByName("CODIGO_BANCO").AsFloat() == 104 && !NumeroBoletoTitulo.empty())
        NumeroBoletoTitulo.erase(0, 1);
    // Text that cannot be read as a number counts as 0, so it is refused together with empty and
    // all-zero numbers.
    if (NumeroBoletoTitulo.empty() || platform::text::StrToFloatDef(NumeroBoletoTitulo, 0) == 0) {
        MessageDlg("Nosso Número em branco ou Inválido (" + NumeroBoletoTitulo + ")", MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
}

}

namespace U_Nota_Faturada_Detalhe_Impressao {

// Fills a slip from the current row of L. Some later steps overwrite earlier ones, so their order
// matters: the agency is taken from the row and then from the agency query, and the street for
// bank 399 comes after that of correspondent 320. Both datasets in Fontes may be null or empty,
// and the values from the row then stand.
gbCobranca::TgbTitulo TituloDoBoleto(platform::db::Dataset& L, const std::string& NossoNumero, const std::string& Metodo,
                                     const std::string& CalculoMora, const FontesTitulo& Fontes)
{
    using platform::text::Currency;
    const auto texto = [&L](const char* Campo) { return L.FieldByName(Campo).AsString(); };
    const auto inteiro = [&L](const char* Campo) { return L.FieldByName(Campo).AsInteger(); };
    const auto valor = [&L](const char* Campo) { return Currency::FromDouble(L.FieldByName(Campo).AsFloat()); };
    const double banco = L.FieldByName("CODIGO_BANCO").AsFloat();
    gbCobranca::TgbTitulo t;
    // The stored payment place comes first; without one, bank 341 gets a fixed phrase and other
    // banks the CIDADE column.
    t.LocalPagamento = texto("LOCAL_PAGAMENTO");
    if (t.LocalPagamento.empty())
        t.LocalPagamento = banco == 341 ? "APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ" : texto("CIDADE");
    t.DataVencimento = L.FieldByName("DATA_VENCIMENTO").AsDateTime();
    // Derived from the due date just set, so it has to follow that line.
    t.DataJuliana = VencimentoJuliano(t.DataVencimento);
    t.Parcela = texto("PARCELA");
    t.TipoIdentificadorBoleto = inteiro("TIPO_IDENTIFICADOR_BOLETO");
    t.CobrancaRegistrada = inteiro("COBRANCA_REGISTRADA");
    t.Cedente.ContaBancaria.Banco.SetCodigo(CodigoBancoBoleto(banco));
    t.Cedente.Nome = texto("NOME_CEDENTE");
    // The SQL already falls back from the account's name to the title's company; this further
    // fallback takes the title's local company.
    if (t.Cedente.Nome.empty() && Fontes.cedente && !Fontes.cedente->IsEmpty())
        t.Cedente.Nome = Fontes.cedente->FieldByName("CEDENTE").AsString();
    if (inteiro("IMPRIME_ENDERECO_CEDENTE") == 1)
        t.Cedente.EnderecoCedente = texto("ENDERECO_CEDENTE");
    // A code of 12345 is padded to 000012345, while null is kept apart and stays empty.
    t.Cedente.CodigoCedente = L.FieldByName("CODIGO_CEDENTE").IsNull()
                                  ? ""
                                  : platform::text::FormatFloat("000000000", L.FieldByName("CODIGO_CEDENTE").AsFloat());
    t.Cedente.DigitoCodigoCedente = texto("DIGITO_CEDENTE");
    t.Cedente.IdentificacaoEmpresa = texto("IDENTIFICACAO_EMPRESA_COBRANCA");
    t.Cedente.CodigoConvenio = texto("CODIGO_EMPRESA_BANCO");
    auto& conta = t.Cedente.ContaBancaria;
    conta.CodigoAgencia = texto("CODIGO_AGENCIA_DEFAULT");
    conta.NumeroConta = texto("CONTA_CORRENTE_DEFAULT");
    conta.DigitoConta = texto("DIGITO_CONTA_CORRENTE_DEFAULT");
    conta.TipoConta = texto("TIPO_CONTA");
    conta.BancoCorrespondente = texto("BANCO_CORRESPONDENTE");
    conta.UsoBanco = texto("USO_BANCO_COBRANCA");
    conta.ImprimirDigitoBoleto = inteiro("IMPRIME_DIGITO_VERIFICADOR");
    conta.CIP = texto("CIP");
    t.AceiteDocumento = texto("ACEITE_COBRANCA") == "S" ? gbCobranca::adSim : gbCobranca::adNao;
    if (banco == 453) {
        const std::string contrato = t.Cedente.IdentificacaoEmpresa;
        // substr throws when the start lies past the end, so the test turns a short contract text
        // into empty parts. From ABCD1234567890 come type 12, number 3456789 and digit 0.
        const auto parte = [&contrato](std::size_t Inicio, std::size_t Tamanho) {
            return Inicio < contrato.size() ? contrato.substr(Inicio, Tamanho) : std::string();
        };
        conta.TipoContrato = parte(4, 2);
        conta.NumeroContrato = parte(6, 7);
        conta.DigitoContrato = parte(13, 1);
    }
    // With correspondent 320 the issuer on the slip is the title's local company, with its name,
    // tax number and address.
    if (conta.BancoCorrespondente == "320" && Fontes.cedente && !Fontes.cedente->IsEmpty()) {
        auto& c = *Fontes.cedente;
        t.Cedente.RazaoSocial = c.FieldByName("CEDENTE").AsString();
        t.Cedente.NumeroCPFCGC = U_TALVO::FormataNumero15(c.FieldByName("CGC").AsString());
        t.Cedente.Endereco.Rua = c.FieldByName("ENDERECO").AsString();
        // Cut to eight characters; a start of 0 is valid even for an empty text, so a missing code
        // does no harm.
        t.Cedente.Endereco.CEP = c.FieldByName("CEP").AsString().substr(0, 8);
        t.Cedente.Endereco.Bairro = c.FieldByName("BAIRRO").AsString();
        t.Cedente.Endereco.Cidade = c.FieldByName("CIDADE").AsString();
        t.Cedente.Endereco.Estado = c.FieldByName("UF").AsString().substr(0, 2);
    }
    // Unregistered collection at bank 399 shows the account's address as the street and adds
    // postal code, city and state of the account's company as the complement.
    if (banco == 399 && t.CobrancaRegistrada == 0) {
        t.Cedente.Endereco.Rua = texto("ENDERECO_CEDENTE");
        t.Cedente.Endereco.Complemento = texto("COMPLEMENTO_CEDENTE");
    }
    // Replaces the agency taken from the row above and adds its digit, and fills in the
    // correspondent's agency and account, which the row does not carry.
    if (Fontes.agencia && !Fontes.agencia->IsEmpty()) {
        const auto agencia = [&Fontes](const char* Campo) { return Fontes.agencia->FieldByName(Campo).AsString(); };
        conta.CodigoAgencia = agencia("CODIGO_AGENCIA_DEFAULT");
        conta.DigitoAgencia = agencia("DIGITO_AGENCIA_DEFAULT");
        conta.CodigoAgenciaCorrespondente = agencia("CODIGO_AGENCIA_CORRESPONDENTE");
        conta.DigitoAgenciaCorrespondente = agencia("DIGITO_AGENCIA_CORRESPONDENTE");
        conta.NumeroContaCorrespondente = agencia("NUMERO_CONTA_CORRESPONDENTE");
        conta.DigitoContaCorrespondente = agencia("DIGITO_CONTA_CORRESPONDENTE");
    }
    t.DataDocumento = L.FieldByName("DATA_EMISSAO").AsDateTime();
    t.NumeroDocumento = texto("NUMERO_TITULO");
    t.DataProcessamento = platform::text::Now();
    t.NossoNumero = NossoNumero;
    t.Carteira = Carteira(banco, texto("CARTEIRA_IMPRESSAO"), texto("CARTEIRA"), t.CobrancaRegistrada,
                          inteiro("TIPO_COBRANCA_CARTEIRA"), Metodo);
    t.ValorDocumento = valor("VALOR");
    // METODO_C, METODO_H and METODO_E print the discount as an abatement, and METODO_E alone adds
    // its date; other methods print it as a discount with a date.
    if (Metodo == "METODO_C" || Metodo == "METODO_H" || Metodo == "METODO_E") {
        t.ValorAbatimento = valor("VALOR_DESCONTO");
        if (Metodo == "METODO_E")
            t.DataAbatimento = L.FieldByName("DATA_DESCONTO").AsDateTime();
    } else {
        t.DataDesconto = L.FieldByName("DATA_DESCONTO").AsDateTime();
        t.ValorDesconto = valor("VALOR_DESCONTO");
    }
    // METODO_C charges the daily rate on the value: 0.2 on 1000 gives 1000 x 0.2 / 100 = 2.00.
    // Other settings put the rate column itself into the amount.
    t.ValorMoraJuros = valor(CalculoMora == "METODO_C" ? "MORA_SOBRE_VALOR" : "MORA_DIARIA");
    // A kind other than these two leaves the slip's default. InstrucoesDoMetodo may still change
    // it afterwards.
    const std::string especie = platform::text::Trim(texto("ESPECIE_BOLETO"));
    if (especie == "DM")
        t.EspecieDocumento = gbCobranca::edDuplicataMercantil;
    else if (especie == "DMI")
        t.EspecieDocumento = gbCobranca::edDuplicataMercantialIndicacao;
    t.Sacado.Nome = texto("NOME_CLIENTE");
    t.Sacado.NumeroCPFCGC = U_TALVO::FormataNumero15(texto("CNPJ_CLIENTE"));
    // Any type other than F counts as a company.
    t.Sacado.TipoInscricao = texto("TIPO_INSCRICAO") == "F" ? gbCobranca::tiPessoaFisica : gbCobranca::tiPessoaJuridica;
    t.Sacado.Endereco.Rua = texto("ENDERECO");
    t.Sacado.Endereco.CEP = texto("CEP").substr(0, 8);
    t.Sacado.Endereco.Bairro = texto("BAIRRO");
    t.Sacado.Endereco.Cidade = texto("CIDADE");
    t.Sacado.Endereco.Estado = texto("UF").substr(0, 2);
    // The amount is printed if the company's parameter allows it; otherwise it is an empty
    // Currency value.
    t.DescontoAbatimento = Fontes.descontoAbatimento ? valor("DESCONTO_ABATIMENTO") : Currency{};
    // A correspondent bank brings in the guarantor even when the account's flag is off. The name
    // comes from the account, the tax number from the title's company.
    if (!L.FieldByName("BANCO_CORRESPONDENTE").IsNull() || inteiro("IMPRIME_SACADOR_AVALISTA") == 1) {
        t.SacadoAvalista.Nome = texto("SACADOR_AVALISTA");
        t.SacadoAvalista.NumeroCPFCGC = U_TALVO::FormataNumero15(texto("CNPJ"));
    }
    // Read for the title's company; with no value the slip keeps its own default.
    const Variant comprovante = U_TALVO::RetornaCampo("TALVO_FIN.PARAMETROS", "IMPRIME_COMPROVANTE_ENTREGA",
                                                      "CODIGO_EMPRESA", "", Variant(L.FieldByName("CODIGO_EMPRESA").AsFloat()));
    if (!comprovante.IsNull())
        t.ImprimeComprovanteEntrega = comprovante.AsFloat() == 1 ? gbCobranca::aSim : gbCobranca::aNao;
    return t;
}

}

// Instruction step one: the bank's text (the correspondent's when it is bank 320), after a
// blank line unless it is that correspondent's.
void TF_Nota_Faturada_Detalhe_Impressao::InstrucoesDoBanco(platform::db::Dataset& L, gbCobranca::TgbTitulo& Titulo,
                                                           const std::string& Correspondente, double SequencialConta)
{
    // Emptied first, because the next step takes a non-empty list as the sign that the bank has a
    // text.
    Titulo.Instrucoes.clear();
    Q_Observacao_Banco.Close();
    Q_Observacao_Banco.ParamByName("BANCO").SetAsFloat(Correspondente == "320" ? 320 : L.FieldByName("CODIGO_BANCO").AsFloat());
    Q_Observacao_Banco.ParamByName("SEQUENCIAL_CONTA_CORRENTE").SetAsFloat(SequencialConta);
    Q_Observacao_Banco.Open();
    const std::string texto = Q_Observacao_Banco.IsEmpty() ? "" : Q_Observacao_Banco.FieldByName("OBSERVACAO_BOLETO").AsString();
    Q_Observacao_Banco.Close();
    if (texto.empty())
        return;
    if (Correspondente != "320")
        Titulo.Instrucoes.push_back("  ");
    // These values fill the markers that TextoBanco looks for; the whole text then goes in as one
    // entry.
    ValoresTextoBanco valores;
    valores.nota = L.FieldByName("NOTA_SAIDA").AsString();
    valores.pedido = L.FieldByName("NUMERO_PEDIDO").AsString();
    valores.cliente = L.FieldByName("CODIGO_CLIENTE").AsString();
    valores.agente = L.FieldByName("CODIGO_REPRESENTANTE").AsString();
    valores.multa = L.FieldByName("VALOR_MULTA").AsFloat();
    valores.abatimento = L.FieldByName("DESCONTO_ABATIMENTO").AsFloat();
    Titulo.Instrucoes.push_back(TextoBanco(texto, valores));
}

// The second instruction step, to be run after InstrucoesDoBanco: it derives texto_banco from the
// entries already there and appends its own below them.
void TF_Nota_Faturada_Detalhe_Impressao::InstrucoesDoMetodo(gbCobranca::TgbTitulo& Titulo, const std::string& Correspondente)
{
    Query& L = Q_Impressao_Boleto_Laser;
    DadosInstrucao d;
    d.metodo = Metodo_Faturamento;
    d.correspondente = Correspondente;
    // Takes the local company's number when that query is open and has a row, else the number of
    // the title's company.
    d.cgc_cedente = Q_DadosCedente.Active() && !Q_DadosCedente.IsEmpty() ? Q_DadosCedente.FieldByName("CGC").AsString()
                                                                         : L.FieldByName("CNPJ").AsString();
    d.cliente_representante = L.FieldByName("CODIGO_CLIENTE_REPRESENTANTE").AsString();
    d.nota = L.FieldByName("NOTA_SAIDA").AsString();
    d.banco = L.FieldByName("CODIGO_BANCO").AsFloat();
    d.valor = L.FieldByName("VALOR").AsFloat();
    d.multa = L.FieldByName("MULTA").AsFloat();
    d.empresa_local = L.FieldByName("EMPRESA_LOCAL").AsFloat();
    d.texto_banco = !Titulo.Instrucoes.empty();
    // The qualified name is needed, since the member function of the same name hides the free one.
    const auto r = U_Nota_Faturada_Detalhe_Impressao::InstrucoesDoMetodo(d);
    Titulo.Instrucoes.insert(Titulo.Instrucoes.end(), r.linhas.begin(), r.linhas.end());
    // Runs after TituloDoBoleto and so overrides the kind taken from the portfolio.
    if (r.fatura)
        Titulo.EspecieDocumento = gbCobranca::edFatura;
}

// Step 5.1: the title's agencies, its company's parameters and its local company as the issuer.
U_Nota_Faturada_Detalhe_Impressao::FontesTitulo TF_Nota_Faturada_Detalhe_Impressao::AbreConsultasTitulo()
{
    Query& L = Q_Impressao_Boleto_Laser;
    // Pairs, for the three queries, the parameter names with the fields of L that feed them. The
    // values pass as variants, so a title without a correspondent hands on its null and the left
    // joins find no account for it.
    const std::pair<Query*, std::vector<std::pair<const char*, const char*>>> consultas[] = {
        {&Q_AgenciaBoleto,
         {{"SEQUENCIAL_CONTA_CORRENTE", "SEQ_CONTA_CORRENTE_DEFAULT"}, {"SEQ_CONTA_CORRESPONDENTE", "SEQ_CONTA_CORRESPONDENTE"}}},
        {&Q_Parametros, {{"codigo_empresa", "CODIGO_EMPRESA"}}},
        {&Q_DadosCedente, {{"EMPRESA", "EMPRESA_LOCAL"}}}};
    for (const auto& [consulta, parametros] : consultas) {
        consulta->Close();
        for (const auto& [parametro, campo] : parametros)
            consulta->ParamByName(parametro).SetValue(L.FieldByName(campo).AsVariant());
        consulta->Open();
    }
    // The queries are handed on open and by address, so the result holds for the current title
    // until the next call reopens them. The flag is false when the company has no parameter row.
    return {&Q_AgenciaBoleto, &Q_DadosCedente,
            !Q_Parametros.IsEmpty() && Q_Parametros.FieldByName("DESCONTO_ABATIMENTO_BOLETO").AsInteger() == 1};
}

bool TF_Nota_Faturada_Detalhe_Impressao::AcabouFaixaNN(const Variant& CodigoBanco, const Variant& SeqContaCorrente)
{
    return U_Faturamento::AcabouFaixaNN(CodigoBanco, SeqContaCorrente);
}

// Prints the title on which the laser query stands. The number must exist before the slip is
// filled, the component check may shorten it, and the bank's text has to precede the method's
// lines. The cursor stays where it is; the caller advances it.
void TF_Nota_Faturada_Detalhe_Impressao::ImprimeTituloLaser()
{
    Query& L = Q_Impressao_Boleto_Laser;
    const FontesTitulo fontes = AbreConsultasTitulo();
    std::string NumeroBoletoTitulo = NossoNumero(L.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat());
    // With a correspondent, both the bank and the account below come from it, so the number range
    // and the instruction text are looked up for the same side.
    const bool semCorrespondente = L.FieldByName("BANCO_CORRESPONDENTE").IsNull();
    const double banco_NN = semCorrespondente ? L.FieldByName("CODIGO_BANCO").AsFloat()
                                           : L.FieldByName("BANCO_CORRESPONDENTE").AsFloat();
    const double sequencial_conta = semCorrespondente ? L.FieldByName("SEQ_CONTA_CORRENTE_DEFAULT").AsFloat()
                                                   : L.FieldByName("SEQ_CONTA_CORRESPONDENTE").AsFloat();
    AcabouFaixaNN(Variant(banco_NN), Variant(sequencial_conta));
    // Runs before the slip is filled, because it can change NumeroBoletoTitulo or stop the print.
    if (L.FieldByName("UTILIZA_COBREBEMX").AsInteger() == 1)
        ConfereContaComponente(L, NumeroBoletoTitulo);
    auto titulo = TituloDoBoleto(L, NumeroBoletoTitulo, Metodo_Faturamento, Calculo_Mora, fontes);
    // Empty when the numbering bank is the title's own. Otherwise it is the plain code as text, so
    // bank 320 gives the very string that the instruction steps compare with.
    const std::string correspondente =
        banco_NN == L.FieldByName("CODIGO_BANCO").AsFloat() ? "" : platform::text::FormatFloat("0", banco_NN);
    InstrucoesDoBanco(L, titulo, correspondente, sequencial_conta);
    InstrucoesDoMetodo(titulo, correspondente);
    gbBoleto5::Imprimir(titulo);
}

// Opens the dialog for the manifest on which the notes window stands. Empresa is set and Abre
// called before ShowModal, since FormShow uses the company and the loaded notes.
void U_Nota_Faturada_Detalhe_Impressao::b_imprime_boletoClick(TF_Nota_Faturada& Notas)
{
    Notas.clausula_in.clear();
    F_Nota_Faturada_Detalhe_Impressao = Create<TF_Nota_Faturada_Detalhe_Impressao>(&App());
    Owned<TF_Nota_Faturada_Detalhe_Impressao> dialogo(F_Nota_Faturada_Detalhe_Impressao.get());
    dialogo->Empresa = Notas.Q_Nota_Fiscal.FieldByName("CODIGO_EMPRESA").AsFloat();
    // RomaneioAtual may be unset; a default console record then takes the place of the call.
    const U_nota_faturada::RomaneioConsole r =
        U_nota_faturada::RomaneioAtual ? U_nota_faturada::RomaneioAtual() : U_nota_faturada::RomaneioConsole{};
    // A zidovuve above 0 or a distribution of C selects the note's customer as payer instead of
    // the title's.
    dialogo->Abre(Notas.Q_Nota_Fiscal.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat(),
                  r.zidovuve > 0 || r.distribuir == "C");
    dialogo->ShowModal();
}

namespace {

// Runs at program start and registers the opener, so the notes window can call the dialog through
// its table of windows. The constant exists for the sake of its initialiser.
const bool kInstalada = [] {
    U_nota_faturada::JanelasNotaFaturada().ImprimeBoleto = U_Nota_Faturada_Detalhe_Impressao::b_imprime_boletoClick;
    return true;
}();

}
