/*
 * Prints the freight letters of the selected CT-e, along with the commitment term and the layout
 * of the fuel orders. The selection is split by key: CT-e not yet printed go under key 6 and those
 * already printed under key 5, and two queries built from the same SQL read one key each. One
 * report object serves both queries in turn, so the texts, the logo and the "Sem Valor" marks are
 * set on shared elements and must be renewed or reset between uses. Before each letter prints, the
 * form fills in the notices and decides whether the emitter block shows. Each final copy is
 * recorded before it is printed or previewed, while rough copies are not recorded.
 */
#include "edoc/U_eDoc.h"
#include "edoc/U_eDoc_CTe_CartaFrete.h"

#include "core/U_Preview.h"
#include "edoc/U_ImprimeDocumento.h"
#include "edoc/U_eDocImpressaoDocumentos.h"
#include "platform/ui/Application.h"
#include "core/U_TALVO.h"
#include "platform/db/StringList.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;
namespace r = platform::report;

namespace {

// The vehicle columns of the trip's four vehicles: code, brand, plate and the plate's place.
std::string ColunasVeiculos()
{
    // The text starts with a comma because it is appended right after the last fixed column of the
    // SELECT.
    std::string colunas;
    for (int i = 1; i <= 4; ++i) {
        // The aliases Q1 to Q4 and B1 to B4 are the ones JuncoesVeiculos joins, so both loops must
        // keep the same names and range.
        const std::string n = std::to_string(i), q = "Q" + n, b = "B" + n;
        // Without a brand in BEM, the first 30 characters of the equipment's description stand in
        // for it.
        colunas += ",\n       " + q + ".CODIGO_EQUIPAMENTO CODIGO_VEICULO" + n + ", NVL(" + b + ".MARCA, SUBSTR(" + q +
                   ".DESCRICAO, 1, 30)) MARCA_VEICULO" + n + ",\n       " + q + ".NUMERO_PLACA PLACA_VEICULO" + n + ", " + q +
                   ".CIDADE_PLACA CIDADE_VEICULO" + n + ", " + q + ".UF_PLACA UF_VEICULO" + n;
    }
    return colunas;
}

// Builds the joins behind ColunasVeiculos. They are left joins, so a trip with fewer than four
// vehicles keeps its letter and simply has empty vehicle columns.
std::string JuncoesVeiculos()
{
    std::string juncoes;
    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i), q = "Q" + n;
        // The first vehicle's column has no number: the loop gives V.CODIGO_VEICULO, then
        // V.CODIGO_VEICULO2, 3 and 4.
        juncoes += "  LEFT JOIN TALVO_FRO.EQUIPAMENTO " + q + " ON " + q + ".CODIGO_EQUIPAMENTO = V.CODIGO_VEICULO" +
                   (i == 1 ? std::string() : n) + "\n  LEFT JOIN TALVO_FIS.BEM B" + n + " ON B" + n +
                   ".CODIGO_EQUIPAMENTO = " + q + ".CODIGO_EQUIPAMENTO\n";
    }
    return juncoes;
}

// The letters of the CT-e under key 1 and the given key, the firm's own fleet left out.
std::string SqlCartaFrete(int Chave)
{
    // Series 1 and number 4567 give "0000000014567", 13 characters wide, and one more zero for the
    // barcode. NVL turns missing amounts into zero, since a single null would make the whole
    // balance null: a total of 1000 less INSS 50, SISTSENAT 10, advance 300, toll 40, IRRF 20 and
    // insurance 30 leaves 550. The subcontractor is an inner join, so a trip without one has no
    // letter. MIN takes one driver per CT-e. The firm's own fleet is recognised by comparing the
    // digits of the tax numbers, whatever their punctuation.
    return "SELECT CF.SEQUENCIAL_CARTA_FRETE, C.ID_CTE, C.SERIE, C.NUMERO_DOCUMENTO, C.CHAVE_ACESSO,\n"
           "       LPAD(C.SERIE || C.NUMERO_DOCUMENTO, 13, '0') NUMERO_CARTA_FRETE, C.DATA_EMISSAO,\n"
           "       LPAD(C.SERIE || C.NUMERO_DOCUMENTO, 14, '0') BARRAS_CARTA_FRETE,\n"
           "       V.ID_CTE_VIAGEM, V.REGISTRO_CIOT, C.EMITENTE_ID_ENTIDADE,\n"
           "       NVL(CF.TOTAL_SUBCONTRATACAO, 0) TOTAL_SUBCONTRATACAO, NVL(VP.VALOR_SEGURO, 0) VALOR_SEGURO,\n"
           "       NVL(VP.VALOR_PEDAGIO, 0) VALOR_PEDAGIO, NVL(VP.VALOR_INSS, 0) VALOR_INSS,\n"
           "       NVL(VP.VALOR_SISTSENAT, 0) VALOR_SISTSENAT, NVL(VP.VALOR_IRRF, 0) VALOR_IRRF,\n"
           "       NVL(CF.VALOR_SUBCONTRATACAO, 0) VALOR_COMBINADO, CF.QUANTIDADE_ENTREGUE, CF.PERCENTUAL_TOLERANCIA,\n"
           "       CF.TIPO_TOLERANCIA, NVL(CF.OUTROS_DESCONTOS, 0) OUTROS_DESCONTOS,\n"
           "       NVL(CF.TOTAL_SUBCONTRATACAO, 0) - NVL(VP.VALOR_INSS, 0) - NVL(VP.VALOR_SISTSENAT, 0)\n"
           "       - NVL(V.SUBCONTRATADO_ADIANTAMENTO, 0) - NVL(VP.VALOR_PEDAGIO, 0) - NVL(VP.VALOR_IRRF, 0)\n"
           "       - NVL(VP.VALOR_SEGURO, 0) SALDO_RECEBER,\n"
           "       (SELECT MAX(FU.NOME) FROM TALVO_RH.FUNCIONARIO FU WHERE UPPER(FU.USERNAME) = USER) FUNCINARIO,\n"
           "       EM.RAZAO_SOCIAL EMITENTE_NOME, EM.FANTASIA EMITENTE_FANTASIA, EM.CPF_CNPJ EMITENTE_CNPJ,\n"
           "       EM.RG_INSCRICAO EMITENTE_IE, EM.ENDERECO EMITENTE_ENDERECO, EM.NUMERO_ENDERECO EMITENTE_NUMERO,\n"
           "       EM.ENDERECO || ' - ' || EM.NUMERO_ENDERECO EMITENTE_ENDERECO_NUMERO, EM.CEP EMITENTE_CEP,\n"
           "       EM.CIDADE EMITENTE_CIDADE, EM.UF EMITENTE_UF,\n"
           "       EM.CEP || ' - ' || EM.CIDADE || ' - ' || EM.UF EMITENTE_CEP_CIDADE,\n"
           "       TM.RAZAO_SOCIAL TOMADOR_NOME, TM.FANTASIA TOMADOR_FANTASIA, TM.CPF_CNPJ TOMADOR_CNPJ,\n"
           "       TM.RG_INSCRICAO TOMADOR_IE, TM.ENDERECO TOMADOR_ENDERECO, TM.NUMERO_ENDERECO TOMADOR_NUMERO,\n"
           "       TM.ENDERECO || ' - ' || TM.NUMERO_ENDERECO TOMADOR_ENDERECO_NUMERO, TM.CEP TOMADOR_CEP,\n"
           "       TM.CIDADE TOMADOR_CIDADE, TM.UF TOMADOR_UF,\n"
           "       NVL(ME.RAZAO_SOCIAL, M.NOME) MOTORISTA_NOME, NVL(ME.CPF_CNPJ, M.CPF) MOTORISTA_CPF,\n"
           "       ME.RG_INSCRICAO MOTORISTA_RG, ME.FONE MOTORISTA_FONE, ME.CIDADE MOTORISTA_CIDADE, ME.UF MOTORISTA_UF,\n"
           "       FM.NUMERO_CNH MOTORISTA_CNH, FM.VALIDADE_CNH MOTORISTA_VALIDADE_CNH, FM.NUMERO_PIS MOTORISTA_PIS,\n"
           "       SB.RAZAO_SOCIAL SUBCONTRATADO_NOME, SB.ENDERECO || ' - ' || SB.NUMERO_ENDERECO SUBCONTRATADO_ENDERECO,\n"
           "       SB.CIDADE SUBCONTRATADO_CIDADE, SB.UF SUBCONTRATADO_UF, SB.FONE SUBCONTRATADO_FONE,\n"
           "       SB.CPF_CNPJ SUBCONTRATADO_CNPJ_CPF, SB.RG_INSCRICAO SUBCONTRATADO_RG_IE,\n"
           "       NVL(V.SUBCONTRATADO_ADIANTAMENTO, 0) SUBCONTRATADO_ADIANTAMENTO,\n"
           "       EX.RAZAO_SOCIAL || ' - ' || EX.ENDERECO EXPEDIDOR, RB.RAZAO_SOCIAL || ' - ' || RB.ENDERECO RECEBEDOR,\n"
           "       C.PRODUTO_PREDOMINANTE, C.VALOR_TOTAL_CARGA, C.VALOR_PRESTACAO_SERVICO_TOTAL" +
           ColunasVeiculos() +
           "\n  FROM TALVO_FIS.CTE_CARTA_FRETE CF\n"
           "  JOIN TALVO_FIS.CTE C ON C.ID_CTE = CF.ID_CTE\n"
           "  JOIN TALVO_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE_VIAGEM_PEDIDO = C.ID_CTE_VIAGEM_PEDIDO OR VP.ID_CTE = C.ID_CTE\n"
           "  JOIN TALVO_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = VP.ID_CTE_VIAGEM\n"
           "  JOIN TALVO_VEN.ENTIDADE SB ON SB.ID_ENTIDADE = V.SUBCONTRATADO_ID_ENTIDADE\n"
           "  LEFT JOIN TALVO_VEN.ENTIDADE EM ON EM.ID_ENTIDADE = C.EMITENTE_ID_ENTIDADE\n"
           "  LEFT JOIN TALVO_VEN.ENTIDADE TM ON TM.ID_ENTIDADE = DECODE(C.TOMADOR_PAPEL, 0, C.REMETENTE_ID_ENTIDADE,\n"
           "       1, C.EXPEDIDOR_ID_ENTIDADE, 2, C.RECEBEDOR_ID_ENTIDADE, 3, C.DESTINATARIO_ID_ENTIDADE,\n"
           "       C.TOMADOR_ID_ENTIDADE)\n"
           "  LEFT JOIN TALVO_FIS.CTE_MOTORISTA M ON M.ID_CTE_MOTORISTA = (SELECT MIN(X.ID_CTE_MOTORISTA)\n"
           "       FROM TALVO_FIS.CTE_MOTORISTA X WHERE X.ID_CTE = C.ID_CTE)\n"
           "  LEFT JOIN TALVO_RH.FUNCIONARIO FM ON FM.CODIGO_FUNCIONARIO = M.CODIGO_FUNCIONARIO\n"
           "  LEFT JOIN TALVO_VEN.ENTIDADE ME ON ME.ID_ENTIDADE = FM.ID_ENTIDADE\n"
           "  LEFT JOIN TALVO_VEN.ENTIDADE EX ON EX.ID_ENTIDADE = C.EXPEDIDOR_ID_ENTIDADE\n"
           "  LEFT JOIN TALVO_VEN.ENTIDADE RB ON RB.ID_ENTIDADE = C.RECEBEDOR_ID_ENTIDADE\n" +
           JuncoesVeiculos() +
           " WHERE C.ID_CTE IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 1)\n"
           "   AND C.ID_CTE IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = " +
           std::to_string(Chave) +
           ")\n"
           "   AND NOT EXISTS (SELECT 1 FROM TALVO_FIS.EMPRESA E\n"
           "                    WHERE TALVO.SO_NUMERO(E.CGC) = TALVO.SO_NUMERO(SB.CPF_CNPJ))\n"
           " ORDER BY C.SERIE, C.NUMERO_DOCUMENTO";
}

// A text of the CT-e's rows, joined with ",".
std::string Juntar(const char* Sql, const Variant& IdCte)
{
    // Sql must name its placeholder :ID_CTE, and only its first column is read.
    Query q(nullptr, "Q_JuntaCartaFrete", "Data_Base");
    q.SQL().Add(Sql);
    q.ParamByName("ID_CTE").SetValue(IdCte);
    q.Open();
    // Values 101 and 102 become "101,102"; with no rows the text stays empty.
    std::string texto;
    for (; !q.Eof(); q.Next())
        texto += (texto.empty() ? "" : ",") + q.Fields()[0].AsString();
    return texto;
}

// The two list columns of a letter: its documents' numbers and its cargo quantities.
void CalculaCartaFrete(platform::db::Dataset& Cartas)
{
    // Called by the dataset for its calculated fields, so each calculation runs two more queries
    // for the current letter. A document without a number shows nine characters of its access key
    // instead, from position 26.
    const Variant id = Cartas.FieldByName("ID_CTE").AsVariant();
    Cartas.FieldByName("NOTA_FISCAL")
        .SetValue(Variant(Juntar("SELECT NVL(D.NUMERO, SUBSTR(D.CHAVE_ACESSO, 26, 9)) FROM TALVO_FIS.CTE_DOCUMENTO D"
                                 " WHERE D.ID_CTE = :ID_CTE ORDER BY D.ID_CTE_DOCUMENTO",
                                 id)));
    Cartas.FieldByName("QUANTIDADE")
        .SetValue(Variant(Juntar("SELECT K.QUANTIDADE || ' ' || T.DESCRICAO FROM TALVO_FIS.CTE_CARGA K"
                                 " LEFT JOIN TALVO_FIS.CTE_TIPO_MEDIDA T ON T.CODIGO = K.TIPO_MEDIDA"
                                 " WHERE K.ID_CTE = :ID_CTE ORDER BY K.ID_CTE_CARGA",
                                 id)));
}

// Prepares one of the two letter queries, which differ only in the key they read. Calling it twice
// on the same query would append the SQL a second time.
void MontaCartaFrete(Query& Cartas, int Chave)
{
    Cartas.SQL().Add(SqlCartaFrete(Chave));
    // The two calculated fields must bear the names that CalculaCartaFrete fills and Mercadoria
    // prints.
    Cartas.AddField("NOTA_FISCAL", platform::db::DataType::String, 400, platform::db::FieldKind::Calculated);
    Cartas.AddField("QUANTIDADE", platform::db::DataType::String, 400, platform::db::FieldKind::Calculated);
    Cartas.OnCalcFields = CalculaCartaFrete;
}

// The letter numbers of the dataset, "#0", joined by ", ".
std::string NumerosCartas(Query& Cartas)
{
    // Walks the dataset to its end, so the caller must go back to the first row before printing.
    // The format drops the leading zeros: "0000000014567" reads 14567.
    std::string numeros;
    for (Cartas.First(); !Cartas.Eof(); Cartas.Next())
        numeros += (numeros.empty() ? "" : ", ") +
                   platform::text::FormatFloat("#0", Cartas.FieldByName("NUMERO_CARTA_FRETE").AsFloat());
    return numeros;
}

// The reprint question: Yes or No with a rough-copy box, ticked at first.
void Posiciona(Control& C, int Left, int Top, int Width, int Height)
{
    C.Left = Left;
    C.Top = Top;
    C.Width = Width;
    C.Height = Height;
}

class TF_ReimpressaoCartaFrete : public Form {
public:
    // Builds the dialog in code. The controls are created with the form as owner, so Rascunho can
    // be read only while the dialog exists; reimprimirCartaFrete reads it right after ShowModal.
    TF_ReimpressaoCartaFrete(Component* AOwner, const std::string& Texto) : Form(AOwner, "F_ReimpressaoCartaFrete")
    {
        Caption = "Reimpressão de Carta frete";
        Width = 420;
        Height = 150;
        auto* texto = new Label(this, "lblMensagem", this);
        Posiciona(*texto, 8, 12, 400, 40);
        texto->Caption = Texto;
        Rascunho = new CheckBox(this, "chkRascunho", this);
        Posiciona(*Rascunho, 8, 100, 300, 17);
        Rascunho->Caption = "Modo Rascunho.";
        // Ticked at first, so a quick Yes gives a marked rough copy that is not recorded as an
        // issue.
        Rascunho->SetChecked(true);
        const std::pair<const char*, int> botoes[] = {{"&Sim", mrYes}, {"&Não", mrNo}};
        // The buttons are 80 wide and 90 apart, at 120 and 210, which leaves a gap of 10.
        int left = 120;
        for (const auto& [titulo, resultado] : botoes) {
            auto* b = new Button(this, resultado == mrYes ? "btnSim" : "btnNao", this);
            Posiciona(*b, left, 60, 80, 25);
            b->Caption = titulo;
            // reimprimirCartaFrete compares this value with the outcome of ShowModal, and anything
            // but mrYes cancels the reprint.
            b->ModalResult = resultado;
            left += 90;
        }
    }
    CheckBox* Rascunho;
};

// Height of one printed row. Linha, Bloco and CabecalhoParte all step by it, so changing it shifts
// everything within a part.
constexpr double kLinha = 3.3;
constexpr double kFonte = 6.5;

// A label's width: its text at the letter's size, at most half the column.
double LarguraRotulo(const std::string& Rotulo, double Coluna)
{
    std::size_t letras = 0;
    // Counts letters, not bytes, by skipping UTF-8 continuation bytes. "Endereço" takes nine bytes
    // but counts as eight letters.
    for (unsigned char c : Rotulo)
        letras += (c & 0xC0) != 0x80;
    // Four letters such as "CNPJ" take 4 x 1.6 + 1.5 = 7.9. An empty label takes no width, so
    // Linha gives the field the whole column.
    return Rotulo.empty() ? 0 : std::min(Coluna / 2, 1.6 * static_cast<double>(letras) + 1.5);
}

// Places a bold label with its data field to the right, both inside the given width. The suffix is
// the part's number and tells apart the copies of one field in the three parts.
void Linha(r::Band& Banda, double Left, double Top, double Largura, const char* Rotulo, const char* Campo,
           const std::string& Sufixo, const char* Formato = "")
{
    const double rotulo = LarguraRotulo(Rotulo, Largura);
    if (rotulo > 0) {
        auto& l = Banda.Add(r::Label(Left, Top, rotulo, kLinha, Rotulo));
        l.font.size = kFonte;
        l.font.bold = true;
    }
    // The field stops 1 short of the column's end, so its text does not touch the next label.
    auto& v = Banda.Add(r::DBText(Left + rotulo, Top, Largura - rotulo - 1, kLinha, Campo, Formato));
    v.font.size = kFonte;
    v.name = std::string("db") + Campo + Sufixo;
}

// A label and field pair; its column takes its weight's share of the row.
struct Par {
    // Label and field are held as plain pointers, which is fine for the string literals used
    // throughout the layout.
    const char* rotulo;
    const char* campo;
    // Empty prints the value without a format; amounts pass kValor and dates a date mask.
    const char* formato = "";
    // The weight counts only against the others in the same row, so a row whose weights are all
    // doubled looks the same.
    double peso = 1;
};
using Fila = std::initializer_list<Par>;

// The rows from the top, each across the part's width; the top moves below them.
void Bloco(r::Band& Banda, double& Top, std::initializer_list<Fila> Filas, const std::string& Sufixo)
{
    for (const auto& fila : Filas) {
        // The weights are summed first, since no column's width is known before the whole row has
        // been read.
        double pesos = 0;
        for (const auto& p : fila)
            pesos += p.peso;
        double left = 1;
        for (const auto& p : fila) {
            // The payer's first row has weights 2 and 1, so its columns are about 130.7 and 65.3
            // wide and start at 1 and 131.7.
            const double largura = 196.0 * p.peso / pesos;
            Linha(Banda, left, Top, largura, p.rotulo, p.campo, Sufixo, p.formato);
            left += largura;
        }
        // Top belongs to the caller, so consecutive blocks stack by themselves: two rows and the
        // closing gap move it by 2 x 3.3 + 0.6 = 7.2.
        Top += kLinha;
    }
    Top += 0.6;
}

// Thousands are grouped and two decimals are always printed.
constexpr const char* kValor = "#,0.00";

// Adds a centred bold heading and returns the element, so a caller can still change it, as
// Mercadoria does with the font size.
r::Element& Titulo(r::Band& Banda, double Left, double Top, double Largura, const std::string& Texto,
                   const std::string& Nome)
{
    auto& t = Banda.Add(r::Label(Left, Top, Largura, 5, Texto));
    t.font.bold = true;
    t.font.size = 10;
    t.align = r::Align::Center;
    t.name = Nome;
    return t;
}

// The emitter block of one part, its elements named "cab..." + the part's number; the notice
// memo under the letter's barcode.
void CabecalhoParte(r::Band& Banda, double Top, const std::string& Sufixo, const std::string& Logo,
                    const std::string& Titulo_, const std::string& NomeTitulo, const std::string& Memo)
{
    auto& logo = Banda.Add(r::Image(1, Top, 28, 12));
    logo.name = Logo;
    // Stays hidden until ppDetailBand7BeforePrint has loaded a logo into it.
    logo.visible = false;
    auto& nome = Banda.Add(r::DBText(31, Top, 110, 4, "EMITENTE_NOME"));
    nome.font.bold = true;
    // The "cab" prefix matters: Cabecalho collects the emitter block by it, so an element named
    // differently would stay visible when the block is hidden.
    nome.name = "cabNome" + Sufixo;
    const Par pares[] = {{"CNPJ", "EMITENTE_CNPJ"}, {"Inscr. Estadual", "EMITENTE_IE"},
                         {"Endereço", "EMITENTE_ENDERECO_NUMERO"}, {"CEP", "EMITENTE_CEP_CIDADE"}};
    // The four rows start at 4.5, 7.8, 11.1 and 14.4 below the part's top and end at 17.7, just
    // above the title at 18.
    double top = Top + 4.5;
    for (const auto& p : pares) {
        auto& l = Banda.Add(r::Label(31, top, 22, kLinha, p.rotulo));
        l.font.size = kFonte;
        l.name = std::string("cab") + p.rotulo + Sufixo;
        auto& v = Banda.Add(r::DBText(53, top, 88, kLinha, p.campo));
        v.font.size = kFonte;
        v.name = std::string("cab") + p.campo + Sufixo;
        top += kLinha;
    }
    Titulo(Banda, 31, Top + 18, 110, Titulo_, NomeTitulo);
    // These fields go through Linha and get "db" names, so the date, trip and number remain when
    // the emitter block is hidden.
    Linha(Banda, 143, Top, 55, "Data de Emissão", "DATA_EMISSAO", Sufixo, "dd/mm/yyyy");
    Linha(Banda, 143, Top + kLinha, 55, "Viagem", "ID_CTE_VIAGEM", Sufixo);
    Linha(Banda, 143, Top + 2 * kLinha, 55, "Nº", "NUMERO_CARTA_FRETE", Sufixo);
    auto& barras = Banda.Add(r::Barcode(143, Top + 10.5, 53, 7, "BARRAS_CARTA_FRETE"));
    barras.name = "ppBarras" + Sufixo;
    auto& memo = Banda.Add(r::Memo(141, Top + 18, 57, 9, ""));
    memo.name = Memo;
    // The notices arrive already split into lines by Linhas, so the memo must not break them
    // again.
    memo.word_wrap = false;
    memo.font.size = 5;
    memo.font.bold = true;
    // The access key's row ends at 29.3, just above the body, which the constructor starts at 30.
    Linha(Banda, 1, Top + 26, 140, "Chave CT-e", "CHAVE_ACESSO", Sufixo);
}

// Two rows for the paying customer. Like the other blocks it moves Top down, so the order of the
// calls is the order on paper.
void Pagador(r::Band& Banda, double& Top, const std::string& Sufixo)
{
    Bloco(Banda, Top,
          {{{"Cliente Pagador", "TOMADOR_NOME", "", 2}, {"CNPJ", "TOMADOR_CNPJ"}},
           {{"Endereço", "TOMADOR_ENDERECO_NUMERO", "", 2}, {"Cidade", "TOMADOR_CIDADE"}, {"UF", "TOMADOR_UF", "", 0.5},
            {"CEP", "TOMADOR_CEP", "", 0.7}}},
          Sufixo);
}

// The driver's two rows. The query takes name and CPF from the driver's entity record when it has
// one, otherwise from the CT-e's own driver row.
void Motorista(r::Band& Banda, double& Top, const std::string& Sufixo)
{
    Bloco(Banda, Top,
          {{{"Motorista", "MOTORISTA_NOME", "", 2}, {"CPF", "MOTORISTA_CPF"}, {"Fone", "MOTORISTA_FONE"}},
           {{"CNH", "MOTORISTA_CNH"}, {"Validade", "MOTORISTA_VALIDADE_CNH", "dd/mm/yyyy"}, {"RG", "MOTORISTA_RG"},
            {"Cidade", "MOTORISTA_CIDADE"}, {"UF", "MOTORISTA_UF", "", 0.5}, {"PIS", "MOTORISTA_PIS"}}},
          Sufixo);
}

// Shows the subcontractor as owner, then vehicles 1 and 2 side by side and 3 and 4 below them. The
// four weights of a vehicle add up to 4.2, so each one takes exactly half of the row.
void ProprietarioVeiculos(r::Band& Banda, double& Top, const std::string& Sufixo)
{
    Bloco(Banda, Top,
          {{{"Proprietário", "SUBCONTRATADO_NOME", "", 2}, {"Endereço", "SUBCONTRATADO_ENDERECO", "", 2},
            {"Fone", "SUBCONTRATADO_FONE"}},
           {{"CNPJ/CPF", "SUBCONTRATADO_CNPJ_CPF"}, {"Cidade", "SUBCONTRATADO_CIDADE"},
            {"Insc.Est./RG", "SUBCONTRATADO_RG_IE"}, {"UF", "SUBCONTRATADO_UF", "", 0.5}},
           {{"Placa", "PLACA_VEICULO1", "", 0.8}, {"Marca", "MARCA_VEICULO1", "", 2}, {"Cidade", "CIDADE_VEICULO1"},
            {"UF", "UF_VEICULO1", "", 0.4}, {"Placa", "PLACA_VEICULO2", "", 0.8}, {"Marca", "MARCA_VEICULO2", "", 2},
            {"Cidade", "CIDADE_VEICULO2"}, {"UF", "UF_VEICULO2", "", 0.4}},
           {{"Placa", "PLACA_VEICULO3", "", 0.8}, {"Marca", "MARCA_VEICULO3", "", 2}, {"Cidade", "CIDADE_VEICULO3"},
            {"UF", "UF_VEICULO3", "", 0.4}, {"Placa", "PLACA_VEICULO4", "", 0.8}, {"Marca", "MARCA_VEICULO4", "", 2},
            {"Cidade", "CIDADE_VEICULO4"}, {"UF", "UF_VEICULO4", "", 0.4}}},
          Sufixo);
}

void Mercadoria(r::Band& Banda, double& Top, const std::string& Sufixo)
{
    // The shared heading style is size 10; it is reduced here because Top moves only 4 before the
    // first row.
    Titulo(Banda, 1, Top, 196, "M E R C A D O R I A    T R A N S P O R T A D A ", "lblMercadoria" + Sufixo).font.size = 8;
    Top += 4;
    Bloco(Banda, Top,
          {{{"Natureza", "PRODUTO_PREDOMINANTE", "", 2}, {"Valor", "VALOR_TOTAL_CARGA", kValor},
            {"Quantidade", "QUANTIDADE", "", 1.5}},
           {{"Notas Fiscais", "NOTA_FISCAL"}},
           {{"Local Coleta", "EXPEDIDOR"}, {"Local Entrega", "RECEBEDOR"}}},
          Sufixo);
}

// Prints the amounts as the query delivers them; the balance is worked out in SqlCartaFrete and
// not here.
void ComposicaoFrete(r::Band& Banda, double& Top, const std::string& Sufixo)
{
    Bloco(Banda, Top,
          {{{"Frete Combinando R$", "VALOR_COMBINADO", kValor}, {"Peso Chegada", "QUANTIDADE_ENTREGUE"},
            {"Tolerância %", "PERCENTUAL_TOLERANCIA"}, {"Descontar Quebras", "TIPO_TOLERANCIA"}},
           {{"Total", "TOTAL_SUBCONTRATACAO", kValor}, {"Seguro", "VALOR_SEGURO", kValor},
            {"Pedágio", "VALOR_PEDAGIO", kValor}, {"INSS", "VALOR_INSS", kValor}},
           {{"SEST/SENAT", "VALOR_SISTSENAT", kValor}, {"Adiantamento", "SUBCONTRATADO_ADIANTAMENTO", kValor},
            {"IRRF", "VALOR_IRRF", kValor}, {"Outros", "OUTROS_DESCONTOS", kValor}},
           {{"Saldo a Receber", "SALDO_RECEBER", kValor}}},
          Sufixo);
}

// Adds the large rough-copy mark across a part, hidden until MostrarSemValor shows it. The names
// must match the three listed there.
void SemValor(r::Band& Banda, double Top, const std::string& Nome)
{
    auto& marca = Banda.Add(r::Label(20, Top, 160, 25, "Sem Valor"));
    marca.name = Nome;
    marca.font.size = 60;
    marca.font.bold = true;
    marca.align = r::Align::Center;
    marca.visible = false;
}

// Height of one of the three parts. The fullest, the third, starts its body at 30 and ends its
// blocks at 86.5, so its signature line at 89 still clears them; added rows must fit in that
// margin.
constexpr double kParte = 95;

// The report of the fuel orders: one order per band, the emitter and the order's lines.
const char* const kLinhasAbastecimento[][2] = {
    {"DATA:", "DATA"},           {"POSTO:", "RAZAO_SOCIAL_FORNECEDOR"},  {"LOCAL:", "CIDADE_UF_FORNECEDOR"},
    {"PLACAS:", "NUMERO_PLACA"}, {"MOTORISTA:", "NOME_MOTORISTA"},       {"CPF:", "CPF_MOTORISTA"},
    {"QUANTIDADE:", "QUANTIDADE"}, {"COMBUSTÍVEL:", "DESCRICAO_COMBUSTIVEL"}};

}

// Lays out the three parts of a letter in one detail band, so each dataset row yields all three
// copies. The parts share the blocks and differ in their titles, in the payer's data and in the
// amounts shown.
TppCartaFrete::TppCartaFrete()
{
    auto& R = ppCartaFrete;
    R.page = r::PageSetup::A4();
    R.page.margin_top = R.page.margin_left = R.page.margin_right = R.page.margin_bottom = 6.35;
    auto& d = R.detail;
    d.height = 3 * kParte;
    // The names are listed because they do not follow the part numbers: the second part's logo is
    // ppLogoEmpresa2 and the third's is ppLogoEmpresa1. The third title is left blank, since
    // ppCartaFreteBeforePrint sets it for each letter.
    const struct {
        const char* titulo;
        const char* nomeTitulo;
        const char* logo;
        const char* memo;
    } partes[] = {{"ADIANTAMENTO DE FRETE", "lblAdiantamento", "ppLogoEmpresa", "ppMemo1"},
                  {"MOTORISTA", "lblMotorista", "ppLogoEmpresa2", "ppMemo2"},
                  {"", "pplblcontrato", "ppLogoEmpresa1", "ppMemo3"}};
    for (int i = 0; i < 3; ++i) {
        const std::string sufixo = std::to_string(i + 1);
        const double top = i * kParte;
        CabecalhoParte(d, top, sufixo, partes[i].logo, partes[i].titulo, partes[i].nomeTitulo, partes[i].memo);
        // Second title line of the contract copy; ppCartaFreteBeforePrint sets or clears it
        // depending on the CIOT.
        if (i == 2)
            Titulo(d, 31, top + 22.5, 110, "RODOVIARIO DE BENS", "ppLabel278").font.size = 8;
        // Running position inside the part, moved down by each block that is added.
        double y = top + 30;
        // The driver's copy leaves out the payer, and the blocks below move up to close the space.
        if (i != 1)
            Pagador(d, y, sufixo);
        Motorista(d, y, sufixo);
        ProprietarioVeiculos(d, y, sufixo);
        Mercadoria(d, y, sufixo);
        // The advance copy shows just the advance and the discounts; the other two carry the full
        // breakdown.
        if (i == 0)
            Bloco(d, y,
                  {{{"Adiantamento", "SUBCONTRATADO_ADIANTAMENTO", kValor},
                    {"Outros Descontos", "OUTROS_DESCONTOS", kValor}, {"Reimpresso por:", "FUNCINARIO", "", 2}}},
                  sufixo);
        else
            ComposicaoFrete(d, y, sufixo);
        // The third copy alone gets a signature line, with the user's name beneath it.
        if (i == 2) {
            d.Add(r::Line(130, top + kParte - 6, 66, 0));
            Linha(d, 130, top + kParte - 5.5, 66, "", "FUNCINARIO", sufixo);
        }
        SemValor(d, top + 40, "pplblSemValor" + sufixo);
        // Separators go between the parts, at 93.5 and 188.5, so none is needed after the last.
        if (i < 2)
            d.Add(r::Line(0, top + kParte - 1.5, 197, 0));
    }
}

// Switches the report to another dataset. The dataset must stay alive while the report uses it,
// and its cursor should already be on the first letter.
void TppCartaFrete::Apontar(platform::db::Dataset& Cartas)
{
    ppBDECartaFrete = std::make_unique<r::DatasetPipeline>(Cartas);
    // The report holds only a plain pointer, and the line above has just destroyed the previous
    // pipeline, so this has to follow at once.
    ppCartaFrete.data = ppBDECartaFrete.get();
}

// Switches the mark on all three copies together, which is why SemValorVisivel needs to look at
// just the first.
void TppCartaFrete::MostrarSemValor(bool Visivel)
{
    for (const char* nome : {"pplblSemValor1", "pplblSemValor2", "pplblSemValor3"})
        Elemento(nome).visible = Visivel;
}

bool TppCartaFrete::SemValorVisivel() const
{
    // Elemento has no const form; the cast is used only to read the flag.
    return const_cast<TppCartaFrete*>(this)->Elemento("pplblSemValor1").visible;
}

r::Element& TppCartaFrete::Elemento(const std::string& Nome)
{
    return ppCartaFrete.detail.Find(Nome);
}

// Collects the elements that are hidden or shown with the emitter block, by exact name or by
// prefix (rfind with position 0 matches only at the start). The pointers lead into the band's own
// list, so they are meant for immediate use.
std::vector<r::Element*> TppCartaFrete::Cabecalho()
{
    std::vector<r::Element*> elementos;
    for (auto& e : ppCartaFrete.detail.elements)
        if (e.name.rfind("cab", 0) == 0 || e.name.rfind("ppLogoEmpresa", 0) == 0 || e.name == "lblAdiantamento" ||
            e.name == "lblMotorista" || e.name == "ppLabel278")
            elementos.push_back(&e);
    return elementos;
}

// Loads the company logo into the three copies the first time a letter is printed.
void TppCartaFrete::ppDetailBand7BeforePrint()
{
    if (TagLogotipo != 0)
        return;
    // Set before the lookup, so a company without a logo is not asked for it again at every
    // letter.
    TagLogotipo = 1;
    const auto logo = U_TALVO::LogotipoEmpresa();
    if (!logo)
        return;
    for (const char* nome : {"ppLogoEmpresa", "ppLogoEmpresa2", "ppLogoEmpresa1"}) {
        auto& imagem = Elemento(nome);
        imagem.image_data.assign(logo->begin(), logo->end());
        imagem.visible = true;
    }
}

// Replaces the memo's text with the given lines, separated by line breaks and with none at the
// end.
void TppCartaFrete::Linhas(r::Element& Memo, const std::vector<std::string>& Linhas)
{
    Memo.text.clear();
    for (const auto& l : Linhas)
        Memo.text += (Memo.text.empty() ? "" : "\n") + l;
}

// Lays out the fuel order, one order per band, tied to the given dataset for the whole life of the
// object.
TppRViagemAbastecimento::TppRViagemAbastecimento(platform::db::Dataset& Ordens) : pipeline_(Ordens)
{
    auto& R = ppRViagemAbastecimento;
    R.page = r::PageSetup::Custom(210, 140);
    R.data = &pipeline_;
    auto& d = R.detail;
    d.height = 130;
    auto& logo = d.Add(r::Image(2, 2, 30, 14));
    logo.name = "ppImage1";
    d.Add(r::DBText(36, 2, 150, 5, "RAZAO_SOCIAL_EMITENTE")).font.bold = true;
    d.Add(r::DBText(36, 7, 150, 4, "P_ENDERECO_EMITENTE"));
    d.Add(r::DBText(36, 11, 150, 4, "P_CNPJ_INSCRICAO_EMITENTE"));
    d.Add(r::DBText(36, 15, 150, 4, "P_FONE_EMITENTE"));
    Titulo(d, 2, 22, 150, "ORDEM DE ABASTECIMENTO", "lblTitulo");
    d.Add(r::Label(155, 22, 10, 5, "Nº"));
    d.Add(r::DBText(165, 22, 30, 5, "CODIGO_ORDEM_ABASTECIMENTO")).font.bold = true;
    // Eight rows spaced 6 apart run from 30 to 72 and leave top at 78, where the notes label goes;
    // another row in the table pushes the label down by itself.
    double top = 30;
    for (const auto& [rotulo, campo] : kLinhasAbastecimento) {
        d.Add(r::Label(2, top, 30, 4.5, rotulo)).font.bold = true;
        d.Add(r::DBText(33, top, 160, 4.5, campo));
        top += 6;
    }
    d.Add(r::Label(2, top, 30, 4.5, "Observação:")).font.bold = true;
    // Three signature lines, each 56 wide and starting 66 apart, so 10 remains between them.
    const struct {
        double left;
        const char* campo;
    } assinaturas[] = {{2, "DESC_NOME_MOTORISTA"}, {68, "RAZAO_SOCIAL_EMITENTE"}, {134, "NOME_GERENTE"}};
    for (const auto& a : assinaturas) {
        d.Add(r::Line(a.left, 112, 56, 0));
        d.Add(r::DBText(a.left, 113, 56, 4, a.campo)).font.size = 7;
    }
    d.Add(r::DBText(2, 117, 62, 4, "DESC_CPF_MOTORISTA")).font.size = 7;
    auto& divisoria = d.Add(r::Line(0, 127, 190, 0));
    divisoria.name = "ppLinhaDivisoria";
    // The handler captures this, so the object must stay at its address; the form creates it with
    // make_shared and does not move it.
    d.BeforePrint = [this](r::Band& b) { ppDetailBand12BeforePrint(b); };
}

// Shows the divider only under orders whose PAG_PAR_IMPAR is 1. It is set for every band, because
// the element keeps its state from the order before.
void TppRViagemAbastecimento::ppDetailBand12BeforePrint(platform::report::Band& Banda)
{
    const Variant par = pipeline_.FieldValue("PAG_PAR_IMPAR");
    Banda.Find("ppLinhaDivisoria").visible = !par.IsNull() && par.AsInteger() == 1;
}

void TppRViagemAbastecimento::ppRViagemAbastecimentoBeforePrint()
{
    auto& imagem = ppRViagemAbastecimento.detail.Find("ppImage1");
    // Leaves early when the logo has been hidden or already looked up, so the search runs at most
    // once.
    if (!imagem.visible || TagLogotipo != 0)
        return;
    TagLogotipo = 1;
    if (const auto logo = U_TALVO::LogotipoEmpresa())
        imagem.image_data.assign(logo->begin(), logo->end());
    else
        imagem.visible = false;
}

// Creates the two reports and connects handlers, queries and endorsement buttons. It is meant to
// run once, since the calls at the end append SQL to the form's queries.
void TF_eDoc::CriaControlesDocumentosCTe()
{
    ppCartaFrete = std::make_shared<TppCartaFrete>();
    // The report's band event leads back to the form, because the notices depend on the form's
    // queries as well as on the letter.
    ppCartaFrete->ppCartaFrete.detail.BeforePrint = [this](r::Band&) { ppCartaFreteBeforePrint(); };
    ppRViagemAbastecimento = std::make_shared<TppRViagemAbastecimento>(Q_CTE_Viagem_Abastecimento);
    btnTermoCompromisso->OnClick = [this](Component* s) { btnTermoCompromissoClick(s); };
    MontaConsultasDocumentosCTe();
    CriaControlesAverbacao();
}

// Prints the commitment term for the shipments of the selected invoices. It takes the document
// model from the sales parameters, turns the invoices under key 1 into a list of shipments and
// hands that list to the document form.
void TF_eDoc::btnTermoCompromissoClick(Component*)
{
    // The parameters are read once and stay open; the company is that of the current record at the
    // first click, or null when there is no current query.
    if (!Q_ParametrosVendas.Active()) {
        Query* atual = consultaAtual();
        Q_ParametrosVendas.ParamByName("CODIGO_EMPRESA")
            .SetValue(atual ? atual->FieldByName("CODIGO_EMPRESA").AsVariant() : Variant::Null());
        Q_ParametrosVendas.Open();
    }
    const Variant modelo = Q_ParametrosVendas.FieldByName("ID_DOCUMENTO_TERMO_COMPROMISSO").AsVariant();
    if (modelo.IsNull()) {
        MessageDlg("É necessário parametrizar o documento referente ao Termo de Compromisso nos Parâmetros Comerciais "
                   "aba Faturamento. Verifique!",
                   MsgDlgType::Warning, mbOK);
        Abort();
    }
    // Emptied first, because the query below reads every invoice found under key 1.
    U_TALVO::LimpaClausulaIn(1);
    selecionarNotasRomaneio();
    Query romaneios(nullptr, "Q_RomaneiosTermo", "Data_Base");
    // DISTINCT keeps a shipment with several invoices from being listed more than once.
    romaneios.SQL().AddStrings({"SELECT DISTINCT NS.SEQUENCIAL_ROMANEIO SEQUENCIAL_ROMANEIO ", "  FROM TALVO_MAT.NOTA_SAIDA NS ",
                                " WHERE NS.ID_NOTA_FISCAL IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 1) "});
    romaneios.Open();
    std::string lista;
    for (; !romaneios.Eof(); romaneios.Next())
        lista += (lista.empty() ? "" : "\r\n") + romaneios.Fields()[0].AsString();
    // With no shipment among the invoices there is nothing to print, and the method ends without a
    // message.
    if (lista.empty())
        return;
    const Owned<TF_ImprimeDocumento> documento(Create<TF_ImprimeDocumento>(&App()));
    platform::db::ParamList parametros;
    // All shipments travel in a single text parameter, one per line.
    parametros.CreateParam(platform::db::DataType::String, "SEQUENCIAL_ROMANEIO").SetValue(Variant(lista));
    documento->ImprimeDocumentoSemTela(modelo.AsFloat(), parametros, documento->B_Visualiza);
}

// Prepares the letter queries and the recording of issues. The key numbers must agree with
// imprimeCartaFrete, which puts first prints under 6 and reprints under 5.
void TF_eDoc::MontaConsultasDocumentosCTe()
{
    MontaCartaFrete(Q_CartaFrete, 6);
    MontaCartaFrete(Q_CartaFreteImpressa, 5);
    qryImpressaocartaFrete.SQL().AddStrings(
        {"SELECT ID_CTE_CARTA_FRETE_EMISSAO, ID_CTE_CARTA_FRETE, USUARIO, DATA",
         "  FROM TALVO_FIS.CTE_CARTA_FRETE_EMISSAO WHERE ID_CTE_CARTA_FRETE = :sequencial_carta_frete"});
    updImpressaoCartaFrete.InsertSQL.Add("INSERT INTO TALVO_FIS.CTE_CARTA_FRETE_EMISSAO (ID_CTE_CARTA_FRETE_EMISSAO,"
                                         " ID_CTE_CARTA_FRETE, USUARIO, DATA)");
    updImpressaoCartaFrete.InsertSQL.Add(" VALUES (:ID_CTE_CARTA_FRETE_EMISSAO, :ID_CTE_CARTA_FRETE, :USUARIO, :DATA)");
    // With cached updates, Post alone does not reach the database; the insert goes out through the
    // update object when the AfterPost handler applies it.
    qryImpressaocartaFrete.SetCachedUpdates(true);
    qryImpressaocartaFrete.UpdateObject = &updImpressaoCartaFrete;
    qryImpressaocartaFrete.AfterInsert = [this](platform::db::Dataset& d) { qryImpressaocartaFreteAfterInsert(d); };
    qryImpressaocartaFrete.AfterPost = [this](platform::db::Dataset& d) { qryImpressaocartaFreteAfterPost(d); };
}

// Runs inside Append, so user and server time are filled in before registrarEmissaoCartaFrete adds
// the two ids.
void TF_eDoc::qryImpressaocartaFreteAfterInsert(platform::db::Dataset& DataSet)
{
    DataSet.FieldByName("USUARIO").SetValue(Variant(U_TALVO::UsuarioAtual()));
    DataSet.FieldByName("DATA").SetValue(Variant(U_TALVO::DataHoraServidor()));
}

void TF_eDoc::qryImpressaocartaFreteAfterPost(platform::db::Dataset&)
{
    // ApplyUpdates sends the cached insert and CommitUpdates then empties the cache, so the next
    // letter does not send this row again. The order of the two must be kept.
    qryImpressaocartaFrete.ApplyUpdates();
    qryImpressaocartaFrete.CommitUpdates();
}

// Sends a report straight to the chosen printer or opens it in the preview window.
void TF_eDoc::ImprimeRelatorioCTe(r::Report& relatorio, bool imprimir)
{
    if (imprimir) {
        relatorio.printer = impressoraSelecionada();
        relatorio.Print();
        return;
    }
    Owned<TF_Preview> preview(Create<TF_Preview>(this));
    preview->Execute(relatorio);
}

// Prints or previews the freight letters of the selected CT-e. It sorts them into first prints and
// reprints, records and shows the first prints, and leaves the others to reimprimirCartaFrete.
void TF_eDoc::imprimeCartaFrete(bool imprimir)
{
    // Both keys are emptied before anything else, so ids from an earlier run cannot add letters to
    // this one.
    U_TALVO::LimpaClausulaIn(5);
    U_TALVO::LimpaClausulaIn(6);
    habilitarBotoes(false, false);
    // The destructor enables the buttons again on every way out, including the early return and an
    // exception.
    struct Reabilita {
        TF_eDoc& f;
        ~Reabilita() { f.habilitarBotoes(true, false); }
    } reabilita{*this};
    Query& selecao = selecionarCTe();
    if (selecao.IsEmpty()) {
        MessageDlg("Nenhum Documento Selecionado para ser Impresso!", MsgDlgType::Warning, mbOK);
        return;
    }
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        // Only a CT-e with FORMA_EMISSAO 1 has to be authorised. Others pass in any situation, and
        // a rejected one is reported while the loop goes on with the rest.
        if (selecao.FieldByName("SITUACAO").AsString() != "A" && selecao.FieldByName("FORMA_EMISSAO").AsInteger() == 1) {
            MessageDlg("O CT-e " + selecao.FieldByName("NUMERO_DOCUMENTO").AsString() +
                           " Não esta com situação Autorizada! Por favor Verifique.",
                       MsgDlgType::Warning, mbOK);
            continue;
        }
        U_TALVO::InsereClausulaIn(selecao.FieldByName("IMPRESSA").AsInteger() == 1 ? 5 : 6,
                                  Variant(selecao.FieldByName("ID_CTE").AsFloat()));
    }
    // Both queries are reopened even if one key is empty, so neither keeps letters from the
    // previous run; geraNotaEntradaCartaFrete walks the same two queries.
    for (Query* q : {&Q_CartaFreteImpressa, &Q_CartaFrete}) {
        q->Close();
        q->Open();
    }
    // The issue is recorded before the output and also when the letter is only previewed.
    if (!Q_CartaFrete.IsEmpty()) {
        for (Q_CartaFrete.First(); !Q_CartaFrete.Eof(); Q_CartaFrete.Next())
            registrarEmissaoCartaFrete(Q_CartaFrete.FieldByName("SEQUENCIAL_CARTA_FRETE").AsFloat());
        // The loop above left the cursor at the end, so it is moved back before the report reads
        // the data.
        Q_CartaFrete.First();
        ppCartaFrete->Apontar(Q_CartaFrete);
        ImprimeRelatorioCTe(ppCartaFrete->ppCartaFrete, imprimir);
    }
    if (!Q_CartaFreteImpressa.IsEmpty())
        reimprimirCartaFrete(imprimir);
}

// Handles letters that were printed before. Users listed in Parametros_Usuario_2via may choose a
// final copy; the others get a marked rough copy without being asked.
void TF_eDoc::reimprimirCartaFrete(bool direto)
{
    const bool autorizado =
        !U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_FIS.Parametros_Usuario_2via", "WHERE usuario = trim(user)"})
             .IsNull();
    // The default holds for users without permission, who never reach the dialog.
    bool rascunho = true;
    if (autorizado) {
        Owned<TF_ReimpressaoCartaFrete> dialogo(new TF_ReimpressaoCartaFrete(
            this, "Carta Frete  Nº [" + NumerosCartas(Q_CartaFreteImpressa) + "] já impressa.\rDeseja reimprimir?"));
        // Answering No, or closing the dialog in another way, ends the reprint before anything is
        // recorded or marked.
        if (dialogo->ShowModal() != mrYes)
            return;
        rascunho = dialogo->Rascunho->Checked();
    }
    ppCartaFrete->MostrarSemValor(rascunho);
    // The report object is shared with first prints, so the mark is taken off on the way out, even
    // after an exception.
    struct Esconde {
        TppCartaFrete& carta;
        ~Esconde() { carta.MostrarSemValor(false); }
    } esconde{*ppCartaFrete};
    // Only a final copy counts as a new issue.
    if (!rascunho)
        for (Q_CartaFreteImpressa.First(); !Q_CartaFreteImpressa.Eof(); Q_CartaFreteImpressa.Next())
            registrarEmissaoCartaFrete(Q_CartaFreteImpressa.FieldByName("SEQUENCIAL_CARTA_FRETE").AsFloat());
    Q_CartaFreteImpressa.First();
    ppCartaFrete->Apontar(Q_CartaFreteImpressa);
    ImprimeRelatorioCTe(ppCartaFrete->ppCartaFrete, direto);
}

// Records one issue of a letter: Append fills in user and time, the ids follow, and Post sends the
// row through the AfterPost handler.
void TF_eDoc::registrarEmissaoCartaFrete(double letra)
{
    // Opened with the first letter and then left open; later letters are simply appended, since
    // existing rows are not read here.
    if (!qryImpressaocartaFrete.Active()) {
        qryImpressaocartaFrete.ParamByName("sequencial_carta_frete").SetValue(Variant(letra));
        qryImpressaocartaFrete.Open();
    }
    qryImpressaocartaFrete.Append();
    // The id comes from the sequence before Post, because the insert statement expects it as a
    // parameter.
    qryImpressaocartaFrete.FieldByName("ID_CTE_CARTA_FRETE_EMISSAO")
        .SetValue(Variant(U_TALVO::ProximaSequencia("TALVO_FIS.SQ_CTE_CARTA_FRETE_EMISSAO")));
    qryImpressaocartaFrete.FieldByName("ID_CTE_CARTA_FRETE").SetValue(Variant(letra));
    qryImpressaocartaFrete.Post();
}

// Sets the texts of the letter about to print. The elements are reused from letter to letter, so
// both branches set the memos and both title lines; a text set in one branch only would carry over
// to the next letter.
void TF_eDoc::ppCartaFreteBeforePrint()
{
    auto& carta = *ppCartaFrete;
    carta.ppDetailBand7BeforePrint();
    const Variant registro = carta.ppCartaFrete.data->FieldValue("REGISTRO_CIOT");
    const std::string ciot = registro.IsNull() ? std::string() : registro.AsString();
    for (const char* memo : {"ppMemo1", "ppMemo2", "ppMemo3"})
        carta.Elemento(memo).text.clear();
    // With a CIOT the three copies carry the same notice and the letter is titled as a transport
    // contract. Without one, each copy has a notice of its own and the title is that of a freight
    // letter.
    if (!ciot.empty()) {
        for (const char* memo : {"ppMemo3", "ppMemo1", "ppMemo2"})
            TppCartaFrete::Linhas(carta.Elemento(memo), {"A T E N Ç Ã O", "NÃO NEGOGIAVEL EM POSTOS DE COMBUSTÍVEIS",
                                                         "REGISTRO NO CIOT: " + ciot});
        carta.Elemento("pplblcontrato").text = "CONTRATO DE TRANSPORTES";
        carta.Elemento("ppLabel278").text = "RODOVIÁRIO DE BENS";
    } else {
        TppCartaFrete::Linhas(carta.Elemento("ppMemo3"), {"A T E N Ç Ã O", "VALIDO PARA TROCA EM POSTOS DE COMBUSTÍVEIS",
                                                          "EM ATÉ 10 DIAS DA EMISSÃO"});
        carta.Elemento("pplblcontrato").text = "CARTA FRETE";
        TppCartaFrete::Linhas(carta.Elemento("ppMemo1"), {"A T E N Ç Ã O", "NO PAGAMENTO DE ADIANTAMENTO CHECAR NOTA FISCAL,",
                                                          "PLACA E DADOS DO MOTORISTA"});
        carta.Elemento("ppLabel278").text.clear();
        TppCartaFrete::Linhas(carta.Elemento("ppMemo2"), {"A T E N Ç Ã O", "NÃO VALE PARA RECEBIMENTO DE FRETE"});
    }
    // Comes last, since it may hide elements whose texts were set above.
    verificarCabecalhoCartaFrete();
}

// Applies the emitter's choice to remove the heading. The query already filters on the parameter
// being 1, so a null result leaves the layout as it is.
void TF_eDoc::verificarCabecalhoCartaFrete()
{
    const Variant valor = U_TALVO::PrimeiroValor({"SELECT p.retirar_cabecalho_carta_frete FROM talvo_ven.Parametros p",
                                                  "WHERE p.sequencial_transportadora = :sequencial_transportadora",
                                                  "AND p.retirar_cabecalho_carta_frete = 1"},
                                                 {{"sequencial_transportadora",
                                                   Q_CTeSelecionado.FieldByName("EMITENTE_ID_ENTIDADE").AsVariant()}});
    if (!valor.IsNull() && valor.AsInteger() == 1)
        exibirCabecalhoCartaFrete();
}

// Applies when the emitter wants the heading removed: a letter with a CIOT still shows it, and one
// without hides it. The contract title is hidden in both cases.
void TF_eDoc::exibirCabecalhoCartaFrete()
{
    const Variant ciot = ppCartaFrete->ppCartaFrete.data->FieldValue("REGISTRO_CIOT");
    const bool mostrar = !ciot.IsNull() && !ciot.AsString().empty();
    for (auto* e : ppCartaFrete->Cabecalho())
        e->visible = mostrar && (e->name.rfind("ppLogoEmpresa", 0) != 0 || !e->image_data.empty());
    ppCartaFrete->Elemento("pplblcontrato").visible = false;
}

// Has the database package create the entry invoice for the letters of the last run, first prints
// and reprints alike.
void TF_eDoc::geraNotaEntradaCartaFrete()
{
    const auto gera = [](const Variant& idCte) {
        Query bloco(nullptr, "Q_NotaEntradaCartaFrete", "Data_Base");
        bloco.SQL().AddStrings({"BEGIN", "  TALVO_FIS.PKG_CTE.gerar_nota_entrada_carta_frete(:id_cte);", "END;"});
        bloco.ParamByName("id_cte").SetValue(idCte);
        bloco.ExecSQL();
    };
    for (Query* q : {&Q_CartaFrete, &Q_CartaFreteImpressa}) {
        // A query that has not been opened yet has no letters to go through.
        if (!q->Active())
            continue;
        for (q->First(); !q->Eof(); q->Next()) {
            // A reprinted letter may already have its entry invoice, so it is skipped when one is
            // found; letters printed for the first time go ahead without this lookup.
            if (q == &Q_CartaFreteImpressa &&
                !U_TALVO::RetornaCampo("talvo_mat.nota_entrada", "sequencial_nota_entrada", "sequencial_carta_frete", "",
                                       q->FieldByName("SEQUENCIAL_CARTA_FRETE").AsVariant())
                     .IsNull())
                continue;
            gera(q->FieldByName("ID_CTE").AsVariant());
        }
    }
}
