/*
 * Builds two reports in code and shows them in the preview form: the delivery order of a manifest
 * and the document for notes whose category has no fiscal validity. Both take their notes from the
 * rows with key 0 in TALVO.CLAUSULA_IN, so that list must be filled first; SelecionaNotasRomaneio
 * does it for one manifest. The constructors only set up SQL and layout, and the hooks before
 * printing load the logo and reopen the main query, so data is read at print time. The second
 * report fills its item and title sub-reports note by note, and marks the selected notes when
 * printing completes.
 */
#include "printouts/U_Relatorios_Nota_Faturada.h"

#include "billing/U_Faturamento.h"
#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>

using platform::db::Query;
using namespace platform::ui;
namespace r = platform::report;

namespace U_Relatorios_Nota_Faturada {

namespace {

// Label and field pairs on one row from the left, each pair `Largura` millimetres wide.
void Linha(r::Band& Banda, double Topo, std::initializer_list<std::pair<const char*, const char*>> Campos,
           double Largura = 63)
{
    // Pairs start at 2 and advance by Largura whatever they hold, so an empty pair keeps its slot
    // free. At the usual 63, the third pair starts at 128, its label takes 22 and its field runs
    // from 150 for 40. A pair without a label gives that space to the field.
    double left = 2;
    for (const auto& [rotulo, campo] : Campos) {
        const double rotuloLargura = std::string(rotulo).empty() ? 0 : 22;
        if (rotuloLargura > 0)
            Banda.Add(r::Label(left, Topo, rotuloLargura, 4, rotulo)).font.bold = true;
        // An empty field name leaves the label alone, for a heading without a value or one whose
        // field is placed separately.
        if (*campo)
            Banda.Add(r::DBText(left + rotuloLargura, Topo, Largura - rotuloLargura - 1, 4, campo));
        left += Largura;
    }
    // The band only grows here: a row at 24 asks for at least 29. A height assigned after the rows
    // replaces this result.
    Banda.height = std::max(Banda.height, Topo + 5);
}

// "Frete por conta" shows its code beside the legend of both codes.
void FreteLegenda(r::Band& Banda, double Topo)
{
    // Must run after the row with TIPO_FRETE was added. That field starts at 87 and would be 40
    // wide, running under the legend; cut to 6 it ends at 93, just before the legend at 94.
    for (auto& e : Banda.elements)
        if (e.field == "TIPO_FRETE")
            e.width = 6;
    // The codes are those the document query makes of TIPO_FRETE: 'C' becomes 1 and 'F' becomes 2.
    Banda.Add(r::Label(94, Topo, 16, 4, "1 - Emitente"));
    Banda.Add(r::Label(110, Topo, 18, 4, "2 - Destinatário"));
}

// The company logo into the named image, once per report object; a logo that cannot be read is left out.
void CarregaLogotipo(r::Band& Banda, const char* Imagem, int& Tag)
{
    auto& imagem = Banda.Find(Imagem);
    if (Tag != 0)
        return;
    // Set before the attempt, so a logo that fails to load is not tried again by the same report
    // object.
    Tag = 1;
    // The logo is optional: without one, or after a failure, the image stays invisible and the
    // report still prints.
    try {
        if (const auto logo = U_TALVO::LogotipoEmpresa()) {
            imagem.image_data.assign(logo->begin(), logo->end());
            imagem.visible = true;
        }
    } catch (const std::exception&) {
    }
}

// Closing first makes the query run again, so it sees the notes now in the selection list rather
// than the rows of an earlier print.
void Reabre(Query& Q) { Q.Close(), Q.Open(); }

// The report is only borrowed and has to live until Execute returns; the callers hold it as a
// local object for that reason.
void Previsualiza(platform::ui::Component* AOwner, r::Report& Relatorio)
{
    Owned<TF_Preview> preview(Create<TF_Preview>(AOwner));
    preview->Caption = "Visualização";
    preview->Execute(Relatorio);
}

}

// The pipeline's initialiser dereferences the query. Members are initialised in the order of their
// declaration, so the query must stay declared before the pipeline in the class.
TRP_Ordem_Carregamento::TRP_Ordem_Carregamento(platform::ui::Component* AOwner)
    : Q_Ordem_Carregamento(new Query(AOwner, "Q_Ordem_Carregamento", "Data_Base")),
      BD_Ordem_Carregamento(*Q_Ordem_Carregamento)
{
    // One row per item of each selected note. Notes without a manifest drop out through the inner
    // join, while a missing product, property or carrier only leaves its columns empty. Each
    // address column falls back to the customer's on its own when the rural property has none. The
    // day goes through TO_NUMBER to lose its leading zero, so '05' prints as 5. The manifest must
    // stay first in ORDER BY, because the report's group breaks whenever that value changes.
    Q_Ordem_Carregamento->SQL().AddStrings(
        {"SELECT /*PRG#4492*/ EMPRESA.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, EMPRESA.CGC CNPJ_EMPRESA,",
         "       EMPRESA.INSCRICAO_ESTADUAL INSCRICAO_EMPRESA, EMPRESA.FONE FONE_EMPRESA, EMPRESA.FAX FAX_EMPRESA,",
         "       EMPRESA.ENDERECO || ', ' || EMPRESA.NUMERO ENDERECO_EMPRESA, EMPRESA.CEP CEP_EMPRESA,",
         "       EMPRESA.CIDADE CIDADE_EMPRESA, EMPRESA.UF UF_EMPRESA,",
         "       ROMANEIO.SEQUENCIAL_ROMANEIO, ROMANEIO.DATA_SAIDA DATA_SAIDA_ROMANEIO, ROMANEIO.PLACA_VEICULO,",
         "       CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, CLIENTE.FONE FONE_CLIENTE, CLIENTE.CGC CNPJ_CLIENTE,",
         "       CLIENTE.INSCRICAO_ESTADUAL INSCRICAO_CLIENTE,",
         "       NVL(PROPRIEDADE.ENDERECO, CLIENTE.ENDERECO || ', ' || CLIENTE.NUMERO) ENDERECO_PROPRIEDADE,",
         "       NVL(PROPRIEDADE.CEP, CLIENTE.CEP) CEP_PROPRIEDADE, NVL(PROPRIEDADE.CIDADE, CLIENTE.CIDADE) CIDADE_PROPRIEDADE,",
         "       NVL(PROPRIEDADE.UF, CLIENTE.UF) UF_PROPRIEDADE, PROPRIEDADE.COMPLEMENTO ITINERARIO,",
         "       TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA, TRANSPORTADORA.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSPORTADORA,",
         "       TRANSPORTADORA.ENDERECO || ', ' || TRANSPORTADORA.NUMERO ENDERECO_TRANSPORTADORA,",
         "       TRANSPORTADORA.CIDADE CIDADE_TRANSPORTADORA, TRANSPORTADORA.UF UF_TRANSPORTADORA,",
         "       ROMANEIO.CODIGO_MOTORISTA, NVL(FUNCIONARIO.NOME, ROMANEIO.NOME_MOTORISTA) NOME_MOTORISTA,",
         "       MOTORISTA.CPF_CNPJ CPF_MOTORISTA,",
         "       NOTA_SAIDA.NOTA_SAIDA, PRODUTO.DESCRICAO_FATURAMENTO DESCRICAO_PRODUTO,",
         "       UNIDADE.DESCRICAO DESCRICAO_UNIDADE, ITEM.QUANTIDADE,",
         "       DECODE(PRODUTO.METODO_CONVERSAO, 'E', ITEM.QUANTIDADE / NVL(PRODUTO.QUANTIDADE_CAIXA, 1),",
         "              ITEM.QUANTIDADE * NVL(PRODUTO.QUANTIDADE_CAIXA, 1)) QUANTIDADE_CONVERTIDA,",
         "       PRODUTO.EMBALAGEM,",
         "       EMPRESA.CIDADE || ', ' || TO_NUMBER(TO_CHAR(ROMANEIO.DATA_SAIDA, 'DD')) || ' de ' ||",
         "       DECODE(TO_CHAR(ROMANEIO.DATA_SAIDA, 'MM'), '01', 'janeiro', '02', 'fevereiro', '03', 'março',",
         "              '04', 'abril', '05', 'maio', '06', 'junho', '07', 'julho', '08', 'agosto', '09', 'setembro',",
         "              '10', 'outubro', '11', 'novembro', '12', 'dezembro') || ' de ' ||",
         "       TO_CHAR(ROMANEIO.DATA_SAIDA, 'YYYY') DATA_EXTENSO,",
         "       SUBSTR(TALVO_VEN.PKG_ITEM_PEDIDO_LOTE.VOLUMES(ITEM_PEDIDO.SEQUENCIAL_PEDIDO,",
         "                                                    ITEM_PEDIDO.SEQUENCIAL_ITEM_PEDIDO,",
         "                                                    PRODUTO.CODIGO_MATERIAL), 1, 50) VOLUMES",
         "  FROM TALVO_MAT.NOTA_SAIDA NOTA_SAIDA",
         "  JOIN TALVO_VEN.ITEM_SAIDA_PRODUTO ITEM ON ITEM.SEQUENCIAL_NOTA_SAIDA = NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA",
         "  JOIN TALVO_VEN.ROMANEIO ROMANEIO ON ROMANEIO.SEQUENCIAL_ROMANEIO = NOTA_SAIDA.SEQUENCIAL_ROMANEIO",
         "  JOIN TALVO_FIS.EMPRESA EMPRESA ON EMPRESA.CODIGO_EMPRESA = ROMANEIO.CODIGO_EMPRESA",
         "  JOIN TALVO_FIN.CLIENTE CLIENTE ON CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE",
         "  LEFT JOIN TALVO_VEN.PRODUTO PRODUTO ON PRODUTO.SEQUENCIAL_PRODUTO = ITEM.SEQUENCIAL_PRODUTO",
         "  LEFT JOIN TALVO_MAT.UNIDADE_MEDIDA UNIDADE ON UNIDADE.CODIGO_UNIDADE_MEDIDA = ITEM.CODIGO_UNIDADE_MEDIDA",
         "  LEFT JOIN TALVO_VEN.ITEM_PEDIDO ITEM_PEDIDO ON ITEM_PEDIDO.SEQUENCIAL_PEDIDO = NOTA_SAIDA.SEQUENCIAL_PEDIDO",
         "                                          AND ITEM_PEDIDO.SEQUENCIAL_PRODUTO = PRODUTO.SEQUENCIAL_PRODUTO",
         "  LEFT JOIN TALVO_AGR.PROPRIEDADE_RURAL PROPRIEDADE",
         "         ON PROPRIEDADE.ID_PROPRIEDADE_RURAL = NOTA_SAIDA.ID_PROPRIEDADE_RURAL",
         "  LEFT JOIN TALVO_VEN.TRANSPORTADORA TRANSPORTADORA",
         "         ON TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA = NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA",
         "  LEFT JOIN TALVO_RH.FUNCIONARIO FUNCIONARIO ON FUNCIONARIO.CODIGO_FUNCIONARIO = ROMANEIO.CODIGO_MOTORISTA",
         "  LEFT JOIN TALVO_VEN.ENTIDADE MOTORISTA ON MOTORISTA.ID_ENTIDADE = FUNCIONARIO.ID_ENTIDADE",
         " WHERE NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0)",
         " ORDER BY ROMANEIO.SEQUENCIAL_ROMANEIO, NOTA_SAIDA.NOTA_SAIDA, PRODUTO.DESCRICAO_FATURAMENTO"});

    auto& R = RP_Ordem_Carregamento;
    R.page = r::PageSetup::A4();
    R.data = &BD_Ordem_Carregamento;
    // The hook captures this object, so the object must stay at its address for as long as the
    // report can be printed.
    R.BeforePrint = [this](r::Report&) { RP_Ordem_CarregamentoBeforePrint(); };

    // The page header shows the company and manifest of the first record; the title band
    // prints on the first page with the record fields.
    auto& cabecalho = R.title;
    auto& logo = cabecalho.Add(r::Image(2, 2, 30, 15));
    // CarregaLogotipo finds the image by this name, so both places must use the same text.
    logo.name = "ppImage1";
    // Hidden until a logo was really loaded.
    logo.visible = false;
    cabecalho.Add(r::Label(70, 2, 70, 7, "Ordem de Entrega")).font.bold = true;
    cabecalho.Add(r::Label(150, 2, 8, 5, "Nº"));
    cabecalho.Add(r::DBText(158, 2, 30, 5, "SEQUENCIAL_ROMANEIO", "#,0;-#,0"));
    cabecalho.Add(r::Label(150, 8, 10, 5, "Data"));
    cabecalho.Add(r::DBText(160, 8, 30, 5, "DATA_SAIDA_ROMANEIO", "dd/mm/yyyy"));
    cabecalho.Add(r::DBText(35, 18, 150, 5, "RAZAO_SOCIAL_EMPRESA")).font.bold = true;
    Linha(cabecalho, 24, {{"CNPJ:", "CNPJ_EMPRESA"}, {"Insc.Est.:", "INSCRICAO_EMPRESA"}, {"Fone:", "FONE_EMPRESA"}});
    Linha(cabecalho, 29, {{"Fax:", "FAX_EMPRESA"}, {"End.:", "ENDERECO_EMPRESA"}, {"Cep:", "CEP_EMPRESA"}});
    // Last row of the title and the one that settles its height: 34 plus 5 makes at least 39, as
    // no later line assigns one.
    Linha(cabecalho, 34, {{"Cidade:", "CIDADE_EMPRESA"}, {"UF:", "UF_EMPRESA"}});

    r::Group romaneio;
    // A new value starts a new order with its own header and signatures; this works only while the
    // query keeps the rows of a manifest together.
    romaneio.field = "SEQUENCIAL_ROMANEIO";
    // A reference into the local group, valid until the group is moved into the report at the end
    // of the constructor.
    auto& grupo = romaneio.header;
    Linha(grupo, 2, {{"Cliente:", "RAZAO_SOCIAL_CLIENTE"}, {"Fone:", "FONE_CLIENTE"}});
    // At a width of 50 the third pair starts at 102 and, without a label, its field is 49 wide and
    // ends at 151, which leaves room for the state at 170.
    Linha(grupo, 7, {{"Endereço:", "ENDERECO_PROPRIEDADE"}, {"", "CEP_PROPRIEDADE"}, {"", "CIDADE_PROPRIEDADE"}},
          50);
    grupo.Add(r::DBText(170, 7, 10, 4, "UF_PROPRIEDADE"));
    Linha(grupo, 12, {{"CNPJ:", "CNPJ_CLIENTE"}, {"Insc.Est.:", "INSCRICAO_CLIENTE"}});
    Linha(grupo, 17, {{"Transportador:", "RAZAO_SOCIAL_TRANSPORTADORA"}, {"", "ENDERECO_TRANSPORTADORA"},
                      {"", "CIDADE_TRANSPORTADORA"}},
          50);
    grupo.Add(r::DBText(170, 17, 10, 4, "UF_TRANSPORTADORA"));
    Linha(grupo, 22, {{"Motorista:", "NOME_MOTORISTA"}, {"CPF:", "CPF_MOTORISTA"}, {"Placa:", "PLACA_VEICULO"}});
    Linha(grupo, 27, {{"Itinerário:", "ITINERARIO"}});
    // One table feeds both the headings and the detail fields, so a column that is moved or
    // resized here stays aligned under its title.
    const struct {
        const char* titulo;
        const char* campo;
        double left, width;
        const char* formato;
    } colunas[] = {{"Nota", "NOTA_SAIDA", 2, 20, ""},
                   {"Produto", "DESCRICAO_PRODUTO", 24, 80, ""},
                   {"Unidade", "DESCRICAO_UNIDADE", 106, 20, ""},
                   {"Quantidade", "QUANTIDADE", 128, 22, "#,0;-#,0"},
                   {"Volumes", "VOLUMES", 152, 46, ""}};
    for (const auto& c : colunas) {
        // Headings go to the group header, below the last row of customer and carrier data, and
        // the matching field goes to the top of the detail band.
        grupo.Add(r::Label(c.left, 33, c.width, 4, c.titulo)).font.bold = true;
        R.detail.Add(r::DBText(c.left, 0, c.width, 4, c.campo, c.formato));
    }
    // Replaces the 32 the rows had reached: the headings lie from 33 to 37, and 38 leaves a small
    // gap before the first item.
    grupo.height = 38;
    R.detail.height = 5;
    auto& rodape = romaneio.footer;
    rodape.Add(r::Memo(2, 3, 196, 8,
                       "Declaro para os devidos fins, que retirei os produtos acima discriminados em perfeito estado "
                       "e condições de uso."))
        .word_wrap = true;
    rodape.Add(r::DBText(2, 13, 120, 4, "DATA_EXTENSO"));
    // Two signature lines of 90 each, from 2 to 92 for the company and from 108 to 198 for the
    // customer; the names below use the same left edges.
    rodape.Add(r::Line(2, 30, 90, 0));
    rodape.Add(r::Line(108, 30, 90, 0));
    rodape.Add(r::DBText(2, 31, 90, 4, "RAZAO_SOCIAL_EMPRESA"));
    rodape.Add(r::DBText(2, 36, 90, 4, "CNPJ_EMPRESA"));
    rodape.Add(r::Label(2, 41, 90, 4, "Responsável pela Entrega"));
    rodape.Add(r::DBText(108, 31, 90, 4, "RAZAO_SOCIAL_CLIENTE"));
    rodape.Add(r::DBText(108, 36, 90, 4, "CNPJ_CLIENTE"));
    rodape.height = 47;
    // Moved in only when header and footer are complete; the references taken from the local group
    // must not be used after this.
    R.groups.push_back(std::move(romaneio));
}

// Runs at the start of every print. The logo is loaded the first time only, while the query is run
// again each time.
void TRP_Ordem_Carregamento::RP_Ordem_CarregamentoBeforePrint()
{
    CarregaLogotipo(RP_Ordem_Carregamento.title, "ppImage1", TagLogotipo);
    Reabre(*Q_Ordem_Carregamento);
}

// Q_Doc drives the report through the pipeline; the other two queries are detail queries that take
// the key of the current note. Initialisation follows the declaration order, so Q_Doc must be
// declared before the pipeline built on it.
TppReport_Doc::TppReport_Doc(platform::ui::Component* AOwner)
    : Q_Doc(new Query(AOwner, "Q_Doc", "Data_Base")),
      Q_Item(new Query(AOwner, "Q_Item", "Data_Base")),
      Q_Tit(new Query(AOwner, "Q_Tit", "Data_Base")),
      pipeline_(*Q_Doc)
{
    // One row per selected note, and only for categories with GERA_DOC_SEM_VALIDADE_FISCAL = 1;
    // other notes in the list are left out without a message. The number is padded to eight
    // digits, 1234 giving 00001234. HORA_SAIDA is the database's clock when the query opens, not a
    // stored departure time. Carrier and manifest are outer joins, so a note without them still
    // prints.
    Q_Doc->SQL().AddStrings(
        {"SELECT /*PRG#4492*/ LPAD(N.NOTA_SAIDA, 8, '0') NOTA_SAIDA, N.SEQUENCIAL_NOTA_SAIDA, N.SERIE,",
         "       N.DATA_EMISSAO, N.DATA_SAIDA, TO_CHAR(SYSDATE, 'HH24:MI') HORA_SAIDA,",
         "       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.ENDERECO || ' ' || E.NUMERO || ' - ' || E.BAIRRO ENDERECO_EMPRESA,",
         "       'CEP ' || E.CEP || '    ' || E.CIDADE || ' - ' || E.UF ENDERECO_EMPRESA_2,",
         "       'Fone ' || E.FONE || '    ' || 'Fax ' || E.FAX FONE_EMPRESA, 'Site ' || E.HOME_PAGE SITE_EMPRESA,",
         "       C.CODIGO_CLIENTE, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, C.CGC CNPJ_CLIENTE,",
         "       C.INSCRICAO_ESTADUAL INSCRICAO_CLIENTE, C.ENDERECO ENDERECO_CLIENTE, C.NUMERO NUMERO_CLIENTE,",
         "       C.CEP CEP_CLIENTE, C.BAIRRO BAIRRO_CLIENTE, C.CIDADE CIDADE_CLIENTE, C.UF UF_CLIENTE, C.FONE FONE_CLIENTE,",
         "       T.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSPORTADORA, T.CGC CNPJ_TRANSPORTADORA,",
         "       T.ENDERECO || ' ' || T.NUMERO ENDERECO_TRANSPORTADORA, T.CIDADE CIDADE_TRANSPORTADORA,",
         "       T.UF UF_TRANSPORTADORA, T.INSCRICAO_ESTADUAL INSCRICAO_TRANSPORTADORA,",
         "       DECODE(N.TIPO_FRETE, 'C', 1, 'F', 2) TIPO_FRETE, R.PLACA_VEICULO, R.UF_PLACA,",
         "       N.QUANTIDADE_VOLUMES, N.ESPECIE_VOLUMES, N.MARCA, N.PESO_BRUTO, N.PESO_LIQUIDO,",
         "       N.VALOR_TOTAL, N.TOTAL_PRODUTOS",
         "  FROM TALVO_MAT.NOTA_SAIDA N",
         "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA",
         "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
         "  JOIN TALVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO",
         "  LEFT JOIN TALVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = N.SEQUENCIAL_TRANSPORTADORA",
         "  LEFT JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = N.SEQUENCIAL_ROMANEIO",
         " WHERE N.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0)",
         "   AND CP.GERA_DOC_SEM_VALIDADE_FISCAL = 1",
         " ORDER BY N.NOTA_SAIDA"});
    // The price multiplies the quantity for units m2 and lt, and the weight for all others, and
    // the printed weight column follows the same choice. So 10 m2 at 5 show 10 and total 50, while
    // 10 boxes weighing 25 at 4 show 25 and total 100. Both DECODE expressions must be changed
    // together, or the printed factors no longer give the total.
    Q_Item->SQL().AddStrings(
        {"SELECT /*PRG#4492*/ P.CODIGO_PRODUTO, P.DESCRICAO_FATURAMENTO DESCRICAO, I.QUANTIDADE,",
         "       I.CODIGO_UNIDADE_MEDIDA UNIDADE,",
         "       DECODE(LOWER(I.CODIGO_UNIDADE_MEDIDA), 'm2', I.QUANTIDADE, 'lt', I.QUANTIDADE, I.PESO) PESO,",
         "       I.VALOR_UNITARIO, I.SITUACAO_TRIBUTARIA_ICMS, I.ALIQUOTA_ICMS_NFE ALIQUOTA_ICMS,",
         "       DECODE(LOWER(I.CODIGO_UNIDADE_MEDIDA), 'm2', I.QUANTIDADE, 'lt', I.QUANTIDADE, I.PESO)",
         "         * I.VALOR_UNITARIO TOTAL_ITEM",
         "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
         "  LEFT JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
         " WHERE I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota",
         " ORDER BY I.ID_ITEM_SAIDA_PRODUTO"});
    // The original due date when the collection kind prints it ('O').
    Q_Tit->SQL().AddStrings(
        {"SELECT /*PRG#4492*/ T.NUMERO_TITULO NDUP,",
         "       DECODE(E.IMPRESSAO_VENCIMENTO_FAT, 'O', T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO) DVENC,",
         "       T.VALOR * NVL(TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE, N.DATA_EMISSAO), 1) VDUP",
         "  FROM TALVO_FIN.TITULO_RECEBER T",
         "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota",
         "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
         " WHERE T.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO",
         "   AND (T.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA OR T.SEQUENCIAL_NOTA_SAIDA IS NULL)",
         " ORDER BY T.NUMERO_TITULO"});

    auto& R = ppReport_Doc;
    R.page = r::PageSetup::A4();
    R.data = &pipeline_;
    R.BeforePrint = [this](r::Report&) { ppReport_DocBeforePrint(); };
    // Completion of printing, not the opening of the preview, is what marks the notes.
    R.OnPrintingComplete = [this] { ppReport_DocPrintingComplete(); };
    auto& logo = R.title.Add(r::Image(2, 2, 30, 15));
    // The name under which the hook before printing looks for the image.
    logo.name = "ppImage2";
    logo.visible = false;
    R.title.height = 1;

    constexpr const char* kValor = "#,0.00;-#,0.00";
    r::Group nota;
    // The note's key is unique in the main query, so each group holds a single record and the
    // header can carry the whole document.
    nota.field = "SEQUENCIAL_NOTA_SAIDA";
    nota.new_page = true;
    auto& h = nota.header;
    // Binds the detail queries to the current note before the sub-reports attached to this header
    // use them; without it they would have no key or keep that of the previous note.
    h.BeforePrint = [this](r::Band&) { ppHeaderBand2BeforePrint(); };
    h.Add(r::DBText(35, 2, 120, 5, "RAZAO_SOCIAL_EMPRESA")).font.bold = true;
    h.Add(r::DBText(35, 7, 120, 4, "ENDERECO_EMPRESA"));
    h.Add(r::DBText(35, 11, 120, 4, "ENDERECO_EMPRESA_2"));
    h.Add(r::DBText(35, 15, 120, 4, "FONE_EMPRESA"));
    h.Add(r::DBText(35, 19, 120, 4, "SITE_EMPRESA"));
    // The two empty pairs hold the first and second slots free, which puts the number in the third
    // one, at 128.
    Linha(h, 2, {{"", ""}, {"", ""}, {"No.", "NOTA_SAIDA"}});
    Linha(h, 7, {{"", ""}, {"", ""}, {"Série", "SERIE"}});
    h.Add(r::Label(2, 25, 80, 4, "Destinatário")).font.bold = true;
    Linha(h, 30, {{"Nome / Razão Social", "RAZAO_SOCIAL_CLIENTE"}, {"C N P J / C P F", "CNPJ_CLIENTE"},
                  {"Data da emissão", "DATA_EMISSAO"}});
    Linha(h, 35, {{"Endereço", "ENDERECO_CLIENTE"}, {"Bairro / Distrito", "BAIRRO_CLIENTE"}, {"CEP", "CEP_CLIENTE"}});
    Linha(h, 40, {{"Município", "CIDADE_CLIENTE"}, {"Fone / Fax", "FONE_CLIENTE"}, {"U. F.", "UF_CLIENTE"}});
    Linha(h, 45, {{"Inscrição Estadual", "INSCRICAO_CLIENTE"}, {"Data saída", "DATA_SAIDA"},
                  {"Hora da saída", "HORA_SAIDA"}});
    h.Add(r::Label(2, 51, 120, 4, "Transportador / Volumes Transportados")).font.bold = true;
    Linha(h, 56, {{"Nome / Razão Social", "RAZAO_SOCIAL_TRANSPORTADORA"}, {"Frete por conta", "TIPO_FRETE"},
                  {"Placa", "PLACA_VEICULO"}});
    // Has to follow the row above, since it searches the band for the TIPO_FRETE field that row
    // adds.
    FreteLegenda(h, 56);
    Linha(h, 61, {{"UF", "UF_PLACA"}, {"C N P J / C P F", "CNPJ_TRANSPORTADORA"}, {"Endereço", "ENDERECO_TRANSPORTADORA"}});
    Linha(h, 66, {{"Município", "CIDADE_TRANSPORTADORA"}, {"UF", "UF_TRANSPORTADORA"},
                  {"Inscrição Estadual", "INSCRICAO_TRANSPORTADORA"}});
    Linha(h, 71, {{"Quantidade", "QUANTIDADE_VOLUMES"}, {"Espécie", "ESPECIE_VOLUMES"}, {"Marca", "MARCA"}});
    Linha(h, 76, {{"Número", ""}, {"Peso Bruto", "PESO_BRUTO"}, {"Peso Líquido", "PESO_LIQUIDO"}});
    h.Add(r::Label(2, 82, 80, 4, "Dados do Produto")).font.bold = true;

    // The header shares ownership of the sub-report, but the report's data is a plain pointer to a
    // pipeline owned by this object, so the sub-report must not be printed after this object is
    // gone.
    titulos_ = std::make_shared<r::Report>();
    pipelineTitulos_ = std::make_unique<r::DatasetPipeline>(*Q_Tit);
    titulos_->data = pipelineTitulos_.get();
    titulos_->title.Add(r::Label(2, 0, 40, 4, "Fatura")).font.bold = true;
    titulos_->title.height = 5;
    titulos_->detail.Add(r::DBText(2, 0, 40, 4, "NDUP"));
    titulos_->detail.Add(r::DBText(44, 0, 30, 4, "DVENC", "dd/mm/yyyy"));
    titulos_->detail.Add(r::DBText(76, 0, 30, 4, "VDUP", kValor));
    titulos_->detail.height = 5;

    itens_ = std::make_shared<r::Report>();
    pipelineItens_ = std::make_unique<r::DatasetPipeline>(*Q_Item);
    itens_->data = pipelineItens_.get();
    // Titles and detail fields of the item table share these positions, as in the delivery order.
    // The titles go to the sub-report's own title band, so they print once above the items of each
    // note.
    const struct {
        const char* titulo;
        const char* campo;
        double left, width;
        const char* formato;
    } colunas[] = {{"Cód. Prod.", "CODIGO_PRODUTO", 2, 20, ""},
                   {"Descrição dos Produtos", "DESCRICAO", 24, 70, ""},
                   {"Peso", "PESO", 96, 22, kValor},
                   {"Unid.", "UNIDADE", 120, 14, ""},
                   {"Valor Unitário", "VALOR_UNITARIO", 136, 28, kValor},
                   {"Valor Total", "TOTAL_ITEM", 166, 30, kValor}};
    for (const auto& c : colunas) {
        itens_->title.Add(r::Label(c.left, 0, c.width, 4, c.titulo)).font.bold = true;
        itens_->detail.Add(r::DBText(c.left, 0, c.width, 4, c.campo, c.formato));
    }
    itens_->title.height = 5;
    itens_->detail.height = 5;
    // The last heading of the header ends at 86, so the sub-reports begin right below it.
    h.height = 87;
    // The items come first because the heading "Dados do Produto" is the last text of the header;
    // the titles follow under their own heading.
    h.sub_reports = {itens_, titulos_};
    // Only the label takes the third slot; the total is added separately at 170 to give it a
    // number format.
    Linha(nota.footer, 2, {{"", ""}, {"", ""}, {"Valor Total de Produtos", ""}});
    nota.footer.Add(r::DBText(170, 2, 28, 4, "TOTAL_PRODUTOS", kValor));
    R.groups.push_back(std::move(nota));
    // The single record of the group is already printed in the header and its sub-reports, so the
    // detail band takes no space.
    R.detail.height = 0;
}

// Runs the main query again for the present selection. The detail queries are not touched here, as
// they wait for the first note header.
void TppReport_Doc::ppReport_DocBeforePrint()
{
    Reabre(*Q_Doc);
    CarregaLogotipo(ppReport_Doc.title, "ppImage2", TagLogotipo);
}

void TppReport_Doc::ppHeaderBand2BeforePrint()
{
    // The order matters: the key is set while the query is closed and takes effect when it opens.
    // Without closing first, the rows of the previous note would remain.
    for (Query* q : {Q_Tit, Q_Item}) {
        q->Close();
        q->ParamByName("sequencial_nota").SetAsFloat(Q_Doc->FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat());
        q->Open();
    }
}

// Sets the state 'I' on the notes of the list as it stands at this moment, so the list must not
// change between the preview and the end of printing. The category condition repeats that of
// Q_Doc, which keeps selected notes that did not appear in the document from being marked.
void TppReport_Doc::ppReport_DocPrintingComplete()
{
    Query marca(nullptr, "Q_MarcaDocumento", "Data_Base");
    marca.SQL().AddStrings({"UPDATE /*PRG#4492*/ TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'",
                            " WHERE SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0)",
                            "   AND SEQUENCIAL_CATEGORIA_PEDIDO IN (SELECT SEQUENCIAL_CATEGORIA_PEDIDO FROM TALVO_VEN.CATEGORIA_PEDIDO",
                            "                                        WHERE GERA_DOC_SEM_VALIDADE_FISCAL = 1)"});
    marca.ExecSQL();
}

void ImprimeOrdemCarregamento(platform::ui::Component* AOwner)
{
    // Declared before the report, so it is destroyed after it: the queries it owns are still there
    // while the report and its pipeline go away.
    platform::ui::Component dono(nullptr, "OrdemCarregamento");
    TRP_Ordem_Carregamento ordem(&dono);
    // Starts the preview with no rows open; the hook before printing opens the query for the
    // current list.
    ordem.Q_Ordem_Carregamento->Close();
    Previsualiza(AOwner, ordem.RP_Ordem_Carregamento);
    ordem.Q_Ordem_Carregamento->Close();
}

namespace {
// The console's "&Ordem Entrega" previews this report.
const bool ordemEntregaInstalada = [] {
    ::ImprimeOrdemCarregamento = &U_Relatorios_Nota_Faturada::ImprimeOrdemCarregamento;
    // The value itself carries no information. Initialising the constant is what makes the
    // assignment run at program start, so the hook should not be used from another unit's static
    // initialisers, whose order is not fixed.
    return true;
}();
}

// Replaces the key 0 list with the notes of one manifest and tells whether there were any. On
// false the list has been emptied, not left as it was, so a report run afterwards finds no notes.
bool SelecionaNotasRomaneio(double SequencialRomaneio)
{
    // Without this, notes from an earlier selection would be printed along with those of the
    // manifest.
    U_TALVO::LimpaClausulaIn(0);
    Query notas(nullptr, "Q_NotasOrdem", "Data_Base");
    // Takes notes in state 'G' or 'I'. Since 'I' is what the document report sets after printing,
    // notes already printed can be selected again.
    notas.SQL().AddStrings({"SELECT /*PRG#4492*/ SEQUENCIAL_NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA",
                            " WHERE SEQUENCIAL_ROMANEIO = :romaneio AND SITUACAO IN ('G', 'I')",
                            " ORDER BY SEQUENCIAL_ROMANEIO, SEQUENCIAL_NOTA_SAIDA"});
    notas.ParamByName("romaneio").SetAsFloat(SequencialRomaneio);
    notas.Open();
    for (; !notas.Eof(); notas.Next())
        U_TALVO::InsereClausulaIn(0, platform::text::Variant(notas.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat()));
    return notas.RecordCount() > 0;
}

// Expects the key 0 list to be filled by the caller. The local owner is declared first for the
// same reason as in the delivery order: the queries must outlive the report that reads them.
void MostraDocumento(platform::ui::Component* AOwner)
{
    platform::ui::Component dono(nullptr, "DocumentoNota");
    TppReport_Doc documento(&dono);
    Previsualiza(AOwner, documento.ppReport_Doc);
}

}
