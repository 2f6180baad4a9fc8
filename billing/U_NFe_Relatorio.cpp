/*
 * Builds a printed check copy of electronic invoices in code: three queries, one main report
 * grouped by note, and two sub-reports for instalments and items. The constructor lays out the
 * bands and hooks the before-print events. Printing then reopens the main query, and the group
 * header and the detail band reopen their own sub-queries with the id of the main query's current
 * row. The ids must already stand in TALVO.CLAUSULA_IN under key 2 when printing starts, or the
 * main query finds no rows.
 */
#include "billing/U_NFe_Relatorio.h"

#include <algorithm>

using platform::db::Query;
namespace r = platform::report;

namespace {

// Label and field side by side, rows of 5 mm from the given top.
void Campos(r::Band& Banda, std::initializer_list<std::pair<const char*, const char*>> Campos, double Topo)
{
    double top = Topo;
    for (const auto& [rotulo, campo] : Campos) {
        Banda.Add(r::Label(2, top, 60, 4, rotulo));
        Banda.Add(r::DBText(64, top, 120, 4, campo));
        top += 5;
    }
    // The band grows but does not shrink, so several calls can fill one band. Seven rows from 2
    // leave top at 37 and ask for a height of 38.
    Banda.height = std::max(Banda.height, top + 1);
}

}

// The queries belong to AOwner, which must outlive this object. The report keeps the address of
// pipeline_ and handlers that capture this, so the object must stay where it was built.
TRelatorioDanfe::TRelatorioDanfe(platform::ui::Component* AOwner)
    : Q_Relatorio(new Query(AOwner, "Q_Relatorio", "Data_Base")),
      Q_RelatorioItens(new Query(AOwner, "Q_RelatorioItens", "Data_Base")),
      Q_RelatorioFatura(new Query(AOwner, "Q_RelatorioFatura", "Data_Base")),
      pipeline_(*Q_Relatorio)
{
    // TIPO_NOTA turns document type 0 into 2 and anything else into 1, matching the printed
    // legend; freight mode 0 becomes 1, 1 becomes 2 and other codes print blank. LPAD writes note
    // 123 as 00000123.
    Q_Relatorio->SQL().AddStrings(
        {"SELECT V.*, DECODE(V.TIPO_DOCUMENTO, 0, 2, 1) TIPO_NOTA, LPAD(V.ID_NOTA, 8, '0') NOTA_SAIDA,",
         "       'FONE: ' || V.FONE_EMIT FONE_EMITENTE, TALVO.FORMATA_CNPJ(V.CNPJ_EMIT) CNPJ_EMITENTE,",
         "       TALVO.FORMATA_CNPJ(V.CPF_CNPJ_TRANS) CPF_CNPJ_TRANSPORTADORA,",
         "       TALVO.FORMATA_CNPJ(V.CNPJ_CPF_DEST) CNPJ_CPF_DESTINATARIO,",
         "       V.CEP_EMIT || ' ' || V.MUNICIPIO_EMIT || ' ' || V.UF_EMIT ENDERECO_MUNICIPIO,",
         "       V.ENDERECO_EMIT || ' ' || V.NUMERO_EMIT || ' ' || V.BAIRRO_EMIT ENDERECO_REMETENTE,",
         "       V.ENDERECO_DEST || ',' || V.NUMERO_DEST ENDERECO_DESTINATARIO,",
         "       TO_CHAR(SYSDATE, 'HH24:MI') HORA_SAIDA,",
         "       DECODE(V.FORMA_PAGAMENTO, 0, 'PAGAMENTO A VISTA', 1, 'PAGAMENTO A PRAZO', 2, 'OUTROS') DESCRICAO_FATURAMENTO,",
         "       TO_DATE(V.DATA_EMISSAO, 'YYYY-MM-DD') DATA_EMISSAO_NOTA,",
         "       TO_DATE(V.DATA_SAIDA_ENTRADA, 'YYYY-MM-DD') DATA_SAIDA_ENTRADA_NOTA,",
         "       DECODE(V.MODALIDADE_FRETE, 0, 1, 1, 2) MODALIDADE_FRETES",
         "  FROM TALVO_NFE.VW_NFE2 V",
         " WHERE V.ID_NOTA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 2)",
         " ORDER BY V.ID_NOTA"});
    // The unit price arrives as text with a point; swapping it for a comma ties TO_NUMBER to a
    // session whose decimal sign is the comma.
    Q_RelatorioItens->SQL().AddStrings(
        {"SELECT I.*, TO_NUMBER(REPLACE(I.VALOR_UNITARIO, '.', ',')) VALOR_UNITARIO_NUMERICO",
         "  FROM talvo_nfe.vw_item_nfe2 I WHERE I.ID_NOTA = :nota"});
    Q_RelatorioFatura->SQL().AddStrings({"SELECT F.*, TO_DATE(F.DVENC, 'YYYY-MM-DD') DATA_VENCIMENTO",
                                         "  FROM talvo_nfe.vw_fatura2 F WHERE F.ID_NOTA = :nota"});

    Relatorio.page = r::PageSetup::A4();
    Relatorio.page.margin_top = Relatorio.page.margin_left = Relatorio.page.margin_right =
        Relatorio.page.margin_bottom = 6.35;
    Relatorio.data = &pipeline_;
    Relatorio.BeforePrint = [this](r::Report& s) { RelatorioBeforePrint(s); };
    Campos(Relatorio.page_header, {{"", "ENDERECO_REMETENTE"}, {"", "FANTASIA_EMIT"}, {"", "MUNICIPIO_EMIT"},
                                   {"", "FONE_EMITENTE"}, {"No.", "NUMERO_DOCUMENTO"}, {"Série:", "SERIE"},
                                   {"Saída: 1", "TIPO_NOTA"}}, 2);
    // The seven rows above end at 37, so this second half of the legend starts there and the band
    // is raised to 42 to hold it.
    Relatorio.page_header.Add(r::Label(2, 37, 60, 4, "Entrada: 2"));
    Relatorio.page_header.height = std::max(Relatorio.page_header.height, 42.0);
    auto& logotipo = Relatorio.page_header.Add(r::Image(170, 2, 30, 15));
    logotipo.name = "Logotipo";
    logotipo.visible = false;  // shown once the company logo is loaded

    r::Group grupo;
    grupo.field = "ID_NOTA_FISCAL";
    grupo.header.Add(r::Label(2, 1, 80, 4, "Destinatário/Remetente")).font.bold = true;
    // Forty rows from 6 end at 206, which gives the header a height of at least 207.
    Campos(grupo.header,
           {{"", "NOME_DEST"}, {"", "CNPJ_CPF_DESTINATARIO"}, {"", "DATA_EMISSAO_NOTA"}, {"", "ENDERECO_DESTINATARIO"},
            {"", "BAIRRO_DEST"}, {"", "DATA_SAIDA_ENTRADA_NOTA"}, {"", "CEP_DEST"}, {"", "MUNICIPIO_DEST"},
            {"", "TELEFONE_DEST"}, {"", "HORA_SAIDA"}, {"", "INSCRICAO_ESTADUAL_DEST"}, {"", "UF_DEST"},
            {"", "DESCRICAO_FATURAMENTO"}, {"INSCRIÇÃO ESTADUAL DO SUBST. TRIBUTÁRIO", "IEST"},
            {"Cálculo do Imposto", "BASE_CALCULO_ICMS"}, {"", "VALOR_ICMS"}, {"", "BASE_CALCULO_ICMS_ST"},
            {"", "VALOR_ICMS_ST"}, {"", "TOTAL_PRODUTOS"}, {"", "VALOR_FRETE"}, {"", "VALOR_SEGURO"},
            {"", "VALOR_DESCONTO"}, {"", "DESPESAS_ACESSORIAS"}, {"", "VALOR_IPI"}, {"", "VALOR_TOTAL"},
            {"Transportador / Volumes Transportados", "XNOME_TRANS"}, {"1-Emitente / 2-Destinatario", "MODALIDADE_FRETES"},
            {"", "PLACA"}, {"", "UF_PLACA"}, {"", "CPF_CNPJ_TRANSPORTADORA"}, {"", "XENDER_TRANS"}, {"", "XMUN_TRANS"},
            {"", "UF"}, {"", "IE_TRANS"}, {"", "QUANTIDADE_VOLUMES"}, {"", "ESPECIE_VOLUMES"}, {"", "MARCA"},
            {"", "NUMERO_DOCUMENTO"}, {"", "PESO_BRUTO"}, {"", "PESO_LIQUIDO"}},
           6);
    // The instalments hang on the group header and so print with it. Report and pipeline are both
    // members because the report holds just a raw pointer to the pipeline.
    fatura_ = std::make_shared<r::Report>();
    pipelineFatura_ = std::make_unique<r::DatasetPipeline>(*Q_RelatorioFatura);
    fatura_->data = pipelineFatura_.get();
    fatura_->title.Add(r::Label(2, 0, 40, 4, "Fatura"));
    fatura_->title.height = 5;
    Campos(fatura_->detail, {{"", "NDUP"}}, 0);
    fatura_->detail.Add(r::DBText(100, 0, 30, 4, "DATA_VENCIMENTO", "dd/mm/yyyy"));
    fatura_->detail.Add(r::DBText(140, 0, 30, 4, "VDUP", ",0.00"));
    grupo.header.sub_reports.push_back(fatura_);
    grupo.header.BeforePrint = [this](r::Band& s) { ppGroupHeaderBand2BeforePrint(s); };
    grupo.footer.Add(r::Label(2, 1, 80, 4, "Dados Adicionais")).font.bold = true;
    Campos(grupo.footer, {{"INFORMAÇÔES COMPLEMENTARES", "INFORMACOES_COMPLEMENTARES"},
                          {"RESERVADO AO FISCO", "INFORMACOES_ADICIONAIS_FISCO"}},
           6);
    // Moved in last, when the group is complete; the header's shared pointer keeps the instalments
    // report alive along with fatura_.
    Relatorio.groups.push_back(std::move(grupo));

    itens_ = std::make_shared<r::Report>();
    pipelineItens_ = std::make_unique<r::DatasetPipeline>(*Q_RelatorioItens);
    itens_->data = pipelineItens_.get();
    // Fourteen columns of 14 take 196 of the 197.3 mm left between the margins of an A4 page (210
    // - 2 x 6.35).
    double esquerda = 0;
    for (const char* campo : {"CODIGO_PRODUTO", "DESCRICAO", "NCM", "CST_ICMS", "CFOP", "UNIDADE_MEDIDA", "QUANTIDADE",
                              "VALOR_UNITARIO_NUMERICO", "TOTAL_ITEM", "BASE_CALCULO_ICMS", "VALOR_ICMS", "VALOR_IPI",
                              "ALIQUOTA_ICMS", "ALIQUOTA_IPI"}) {
        itens_->detail.Add(r::DBText(esquerda, 0, 14, 4, campo));
        esquerda += 14;
    }
    itens_->detail.height = 5;
    Relatorio.detail.height = 1;
    Relatorio.detail.sub_reports.push_back(itens_);
    Relatorio.detail.BeforePrint = [this](r::Band& s) { ppDetailBand2BeforePrint(s); };
}

void TRelatorioDanfe::RelatorioBeforePrint(r::Report&) { Reabre(*Q_Relatorio); }

void TRelatorioDanfe::ppDetailBand2BeforePrint(r::Band&) { Reabre(*Q_RelatorioItens); }

void TRelatorioDanfe::ppGroupHeaderBand2BeforePrint(r::Band&) { Reabre(*Q_RelatorioFatura); }

// A sub-report's query for the NF-e now printing.
void TRelatorioDanfe::Reabre(Query& Q)
{
    // Closing first discards the previous note's rows before the parameter takes the new id. The
    // main query has no :nota parameter, hence the test; the other two need it open and standing
    // on the note being printed.
    Q.Close();
    if (&Q != Q_Relatorio)
        Q.ParamByName("nota").SetAsFloat(Q_Relatorio->FieldByName("ID_NOTA_FISCAL").AsFloat());
    Q.Open();
}
