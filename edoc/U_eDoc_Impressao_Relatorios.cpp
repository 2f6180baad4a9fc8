/*
 * Builds the layouts of the conference reports in memory and feeds them while they print. The
 * constructor lays out bands, attaches a pipeline over a console query to each report and hangs
 * lambdas on the BeforePrint events. Printing then drives the rest: a report event loads the
 * company logo, a group header event reopens the bill or CT-e queries for the current master row,
 * and a detail event does the same for items or vehicles. Layouts and queries live as long as the
 * console's instance, so an event relies on the master query standing on the row being printed.
 */
#include "edoc/U_eDoc_Impressao_Relatorios.h"

#include "core/U_TALVO.h"
#include "edoc/U_eDoc.h"

using namespace platform::report;
using platform::db::Dataset;
using platform::text::Variant;

namespace U_eDoc_Impressao {

// Starts from a label with a fixed height of 4 and overrides its font. With the defaults declared
// in the header, a call that passes just position and text gives size 7, not bold.
Element Rotulo(double left, double top, double width, const std::string& texto, double tamanho, bool negrito)
{
    Element e = Label(left, top, width, 4, texto);
    e.font.size = tamanho;
    e.font.bold = negrito;
    return e;
}

// Binds the element to a column name and touches no dataset here; the value is read through the
// report's pipeline at print time. The font is set to 8, so a caller that needs another size
// changes the returned element, as the DANFE item line does with 6.
Element Campo(double left, double top, double width, const std::string& campo, const std::string& formato,
              Align alinhamento)
{
    Element e = DBText(left, top, width, 4, campo, formato);
    e.font.size = 8;
    e.align = alinhamento;
    return e;
}

// Takes the element by value and hands it back, so a builder call can be wrapped directly inside
// Add. The name is the key the print events pass to Find, so renaming an element here means
// changing the event that looks it up.
Element Nomeado(Element e, const std::string& nome)
{
    e.name = nome;
    return e;
}

}

namespace {

using namespace U_eDoc_Impressao;

// A captioned field: the caption in small letters over its value.
void Caixa(Band& banda, double left, double top, double width, const std::string& titulo, const std::string& campo,
           const std::string& formato = {})
{
    // The box is 8 high: caption at the top, value 3.5 below it and 4 high, ending at 7.5. Callers
    // stack rows by stepping the top by 8, as in 24, 32, 40, 48. The half unit of inset on both
    // sides keeps the text off the border.
    banda.Add(Rectangle(left, top, width, 8, 0.1));
    banda.Add(Rotulo(left + 0.5, top, width - 1, titulo, 5));
    banda.Add(Campo(left + 0.5, top + 3.5, width - 1, campo, formato));
}

// A CT-e party's block, 95 wide and three rows high, over the party's columns of the master.
void BlocoParteDacte(Band& banda, double left, double top, const std::string& titulo, const std::string& parte)
{
    // The widths of a row add up to 95: 60 + 35 twice, then 30 + 17 + 8 + 18 + 22. Column names
    // are made from the prefix, so "REMETENTE" reads REMETENTE_NOME, REMETENTE_IE and so on, and
    // the master query has to supply the same nine suffixes for the five parties.
    Caixa(banda, left, top, 60, titulo, parte + "_NOME");
    Caixa(banda, left + 60, top, 35, "CNPJ/CPF", parte + "_CNPJ_CPF");
    Caixa(banda, left, top + 8, 60, "ENDEREÇO", parte + "_ENDERECO");
    Caixa(banda, left + 60, top + 8, 35, "INSCRIÇÃO ESTADUAL", parte + "_IE");
    Caixa(banda, left, top + 16, 30, "MUNICÍPIO", parte + "_MUNICIPIO");
    Caixa(banda, left + 30, top + 16, 17, "CEP", parte + "_CEP");
    Caixa(banda, left + 47, top + 16, 8, "UF", parte + "_UF");
    Caixa(banda, left + 55, top + 16, 18, "PAÍS", parte + "_PAIS");
    Caixa(banda, left + 73, top + 16, 22, "FONE", parte + "_FONE");
}

// Runs a detail query again for another master key. The order matters: the open rows belong to the
// former key, so the query is closed, given the new value and only then opened.
void Reabre(platform::db::Query& Q, const char* Parametro, const Variant& Valor)
{
    Q.Close();
    Q.ParamByName(Parametro).SetValue(Valor);
    Q.Open();
}

}

// Needs a console whose queries already exist, because the layouts take references to them at
// once. The lambdas set here capture this, so the object must stay at one address for its whole
// life; moving it would leave them pointing at the old one.
RelatoriosEDoc::RelatoriosEDoc(TF_eDoc& Console) : console(Console)
{
    MontaRelatorio();
    MontaRelatorioNFSe();
    MontaDacte(DacteConferencia, false);
    MontaDacte(ppRCT, true);
    MontaComprovante();
    MontaCanhotos();
}

// The console owns the instance through its Relatorios pointer, and later calls return the same
// one, with whatever texts and logos it has gathered. That pointer is assigned after the
// constructor returns, so calling Do from inside the building methods would start a second
// construction.
RelatoriosEDoc& RelatoriosEDoc::Do(TF_eDoc& Console)
{
    if (!Console.Relatorios)
        Console.Relatorios = std::make_shared<RelatoriosEDoc>(Console);
    return *Console.Relatorios;
}

// Reports keep a plain pointer to the pipeline, so ownership stays here until the instance is
// destroyed. Holding them through unique_ptr keeps their addresses valid when the vector grows.
// Calling this twice for one dataset makes two pipelines over the same query.
DataPipeline& RelatoriosEDoc::Pipeline(Dataset& Dados)
{
    pipelines_.push_back(std::make_unique<DatasetPipeline>(Dados));
    return *pipelines_.back();
}

// The caller must put the result in a band's sub_reports, which keeps it alive. It carries no key
// of its own: the rows it prints are those the parent band's BeforePrint has just loaded into the
// query.
std::shared_ptr<Report> RelatoriosEDoc::SubRelatorio(Dataset& Dados)
{
    auto sub = std::make_shared<Report>();
    sub->data = &Pipeline(Dados);
    return sub;
}

void RelatoriosEDoc::TitulosConferencia(const std::string& Titulo1, const std::string& Titulo2,
                                        const std::string& Titulo3)
{
    // Depends on MontaRelatorio having added the group and the three named labels; groups.at
    // throws if the list is empty. The report is reused between prints, so the words stay until
    // the next call and a caller wanting the standard ones must set them back.
    Band& cabecalho = Relatorio.groups.at(0).header;
    cabecalho.Find("Titulo1").text = Titulo1;
    cabecalho.Find("Titulo2").text = Titulo2;
    cabecalho.Find("Titulo3").text = Titulo3;
}

// The DANFE conference copy: one group per note with its bills, totals and carrier, the items
// as the detail and the additional data in the group's footer.
Group RelatoriosEDoc::PaginaPorNota(Report& R, Dataset& Dados, const std::string& Imagem)
{
    // Shared start of the DANFE and NFS-e layouts. The group is returned by value and not yet
    // added to the report, so the caller fills its header and footer first and then moves it in.
    // Imagem must be the name that the report's own BeforePrint hands to CarregaLogotipo.
    R.page = PageSetup::A4();
    R.data = &Pipeline(Dados);
    Group grupo;
    grupo.field = "ID_NOTA_FISCAL";
    grupo.new_page = true;
    grupo.header.Add(Nomeado(Image(0, 0, 25, 18), Imagem));
    return grupo;
}

void RelatoriosEDoc::MontaRelatorio()
{
    Group grupo = PaginaPorNota(Relatorio, console.Q_DanfeConferencia, "Logotipo");
    Relatorio.BeforePrint = [this](Report& r) { RelatorioBeforePrint(r); };
    // A reference into the local group, good for filling it until the group is moved into the
    // report further down.
    Band& h = grupo.header;
    h.height = 150;
    h.Add(Campo(27, 0, 90, "FANTASIA_EMIT"));
    h.Add(Campo(27, 4, 90, "ENDERECO_EMIT"));
    h.Add(Campo(27, 8, 90, "CIDADE_EMIT"));
    h.Add(Campo(27, 12, 90, "FONE_EMIT"));
    h.Add(Rotulo(120, 0, 25, "DANFE", 12, true));
    h.Add(Rotulo(120, 6, 25, "Saída: 1  Entrada: 2"));
    h.Add(Campo(147, 6, 6, "TIPO_NOTA"));
    h.Add(Rotulo(120, 11, 8, "No."));
    h.Add(Campo(128, 11, 25, "NUMERO_DOCUMENTO"));
    h.Add(Rotulo(155, 11, 10, "Série:"));
    h.Add(Campo(165, 11, 15, "SERIE"));
    // These three names are what TitulosConferencia looks up to replace the words.
    h.Add(Nomeado(Rotulo(155, 0, 35, "Documento", 12, true), "Titulo1"));
    h.Add(Nomeado(Rotulo(155, 5, 35, "para", 12, true), "Titulo2"));
    h.Add(Nomeado(Rotulo(155, 10, 35, "Conferência", 12, true), "Titulo3"));
    h.Add(Rotulo(0, 20, 90, "Destinatário/Remetente", 7, true));
    Caixa(h, 0, 24, 110, "NOME/RAZÃO SOCIAL", "NOME_DEST");
    Caixa(h, 110, 24, 45, "CNPJ/CPF", "CNPJ_CPF_DEST");
    Caixa(h, 155, 24, 35, "DATA DA EMISSÃO", "DATA_EMISSAO");
    Caixa(h, 0, 32, 90, "ENDEREÇO", "ENDERECO_DEST");
    Caixa(h, 90, 32, 45, "BAIRRO/DISTRITO", "BAIRRO_DEST");
    Caixa(h, 135, 32, 20, "CEP", "CEP_DEST", "00.000-000");
    Caixa(h, 155, 32, 35, "DATA DA SAÍDA/ENTRADA", "DATA_SAIDA");
    Caixa(h, 0, 40, 70, "MUNICÍPIO", "MUNICIPIO_DEST");
    Caixa(h, 70, 40, 35, "FONE/FAX", "TELEFONE_DEST");
    Caixa(h, 105, 40, 10, "UF", "UF_DEST");
    Caixa(h, 115, 40, 40, "INSCRIÇÃO ESTADUAL", "INSCRICAO_ESTADUAL_DEST");
    Caixa(h, 155, 40, 35, "HORA DA SAÍDA", "HORA_SAIDA");
    Caixa(h, 0, 48, 60, "INSCRIÇÃO ESTADUAL DO SUBST. TRIBUTÁRIO", "IEST");
    Caixa(h, 60, 48, 60, "PAGAMENTO", "PAGAMENTO");
    h.Add(Rotulo(0, 57, 90, "Cálculo do Imposto", 7, true));
    // Caption and column pairs, in reading order, for a grid of five boxes per row. Inserting a
    // pair shifts those after it, and an eleventh would start a third row at 77, where the note's
    // total stands in the last column.
    const std::pair<const char*, const char*> totais[] = {
        {"BASE DE CÁLCULO DO ICMS", "BASE_ICMS"},   {"VALOR DO ICMS", "VALOR_ICMS"},
        {"BASE DE CÁLC. ICMS S.T.", "BASE_ICMS_ST"}, {"VALOR DO ICMS SUBST.", "VALOR_ICMS_ST"},
        {"VALOR TOTAL DOS PRODUTOS", "VALOR_PRODUTOS"}, {"VALOR DO FRETE", "VALOR_FRETE"},
        {"VALOR DO SEGURO", "VALOR_SEGURO"},         {"DESCONTO", "VALOR_DESCONTO"},
        {"OUTRAS DESPESAS ACESSÓRIAS", "OUTRAS_DESPESAS"}, {"VALOR DO IPI", "VALOR_IPI"},
    };
    // The remainder picks the column and the quotient the row. For i = 7, VALOR_DESCONTO, that is
    // column 2 and row 1, so left 76 and top 69. Five boxes of 38 fill the 190 width.
    for (std::size_t i = 0; i < std::size(totais); ++i)
        Caixa(h, (i % 5) * 38.0, 61 + (i / 5) * 8.0, 38, totais[i].first, totais[i].second, "#,0.00");
    Caixa(h, 152, 77, 38, "VALOR TOTAL DA NOTA", "VALOR_TOTAL_NOTA", "#,0.00");
    h.Add(Rotulo(0, 86, 120, "Transportador / Volumes Transportados", 7, true));
    Caixa(h, 0, 90, 80, "RAZÃO SOCIAL", "NOME_TRANSPORTADOR");
    Caixa(h, 80, 90, 30, "FRETE POR CONTA", "MODALIDADE_FRETE");
    Caixa(h, 110, 90, 25, "PLACA DO VEÍCULO", "PLACA");
    Caixa(h, 135, 90, 10, "UF", "UF_PLACA");
    Caixa(h, 145, 90, 45, "CNPJ/CPF", "CNPJ_CPF_TRANSPORTADOR");
    Caixa(h, 0, 98, 80, "ENDEREÇO", "ENDERECO_TRANSPORTADOR");
    Caixa(h, 80, 98, 55, "MUNICÍPIO", "MUNICIPIO_TRANSPORTADOR");
    Caixa(h, 135, 98, 10, "UF", "UF_TRANSPORTADOR");
    Caixa(h, 145, 98, 45, "INSCRIÇÃO ESTADUAL", "IE_TRANSPORTADOR");
    Caixa(h, 0, 106, 30, "QUANTIDADE", "QUANTIDADE_VOLUMES");
    Caixa(h, 30, 106, 50, "ESPÉCIE", "ESPECIE_VOLUMES");
    Caixa(h, 80, 106, 40, "MARCA", "MARCA");
    Caixa(h, 120, 106, 35, "PESO BRUTO", "PESO_BRUTO", "#,0.00##");
    Caixa(h, 155, 106, 35, "PESO LÍQUIDO", "PESO_LIQUIDO", "#,0.00##");
    h.Add(Rotulo(0, 116, 90, "Fatura / Duplicata", 7, true));
    // The last caption starts at 116 and is 4 high, so it ends at 120 and the band closes one unit
    // below it.
    h.height = 121;
    auto faturas = SubRelatorio(console.Q_DanfeConferenciaFatura);
    faturas->detail.height = 4;
    faturas->detail.Add(Campo(0, 0, 30, "NDUP"));
    faturas->detail.Add(Campo(32, 0, 25, "DVENC"));
    faturas->detail.Add(Campo(60, 0, 30, "VDUP", "#,0.00", Align::Right));
    h.sub_reports.push_back(faturas);
    // Reopens the bills query for the note before its header prints; without it the sub-report
    // would show the rows left by the previous note.
    h.BeforePrint = [this](Band& b) { ppGroupHeaderBand2BeforePrint(b); };
    Band& f = grupo.footer;
    f.height = 30;
    f.Add(Rotulo(0, 0, 90, "Dados Adicionais", 7, true));
    f.Add(Rotulo(0, 4, 120, "INFORMAÇÔES COMPLEMENTARES", 5));
    // The memo is created with empty text and takes its content from the column named in field.
    Element complementares = Memo(0, 8, 120, 20, {});
    complementares.field = "INFORMACOES_COMPLEMENTARES";
    complementares.font.size = 7;
    f.Add(complementares);
    f.Add(Rotulo(122, 4, 68, "RESERVADO AO FISCO", 5));
    Element fisco = Memo(122, 8, 68, 20, {});
    fisco.field = "INFORMACOES_FISCO";
    fisco.font.size = 7;
    f.Add(fisco);
    // The move comes after the last change to header and footer, since h and f refer to the local
    // group and no longer reach the report's copy from here on. The detail band below belongs to
    // the report itself, so it can still be filled.
    Relatorio.groups.push_back(std::move(grupo));

    Band& d = Relatorio.detail;
    d.height = 5;
    d.Add(Rotulo(0, 0, 90, "Dados do Produto/Serviço", 7, true));
    auto itens = SubRelatorio(console.Q_DanfeConferenciaItem);
    itens->title.height = 4;
    // The left positions repeat those of the value columns in campos below; move a column in both
    // tables or its caption no longer stands over it.
    const std::pair<double, const char*> colunas[] = {
        {0, "CÓDIGO"},  {15, "DESCRIÇÃO"},   {70, "NCM/SH"},    {83, "CST"},        {90, "CFOP"},
        {98, "UNID."},  {106, "QUANT."},     {122, "V.UNIT."},  {138, "V.TOTAL"},   {152, "BC ICMS"},
        {164, "V.ICMS"}, {174, "V.IPI"},     {182, "%ICMS"},    {187, "%IPI"}};
    for (const auto& [x, texto] : colunas)
        itens->title.Add(Rotulo(x, 0, 15, texto, 5));
    Band& linha = itens->detail;
    linha.height = 4;
    // Left, width, column and format. A column begins where the one before it ends: DESCRICAO
    // starts at 15 and is 55 wide, so NCM starts at 70. Widening one means shifting the rest of
    // the row.
    const std::tuple<double, double, const char*, const char*> campos[] = {
        {0, 15, "CODIGO_PRODUTO", ""},       {15, 55, "DESCRICAO", ""},        {70, 13, "NCM", ""},
        {83, 7, "CST", ""},                  {90, 8, "CFOP", ""},              {98, 8, "UNIDADE", ""},
        {106, 16, "QUANTIDADE", "#,0.0000"}, {122, 16, "VALOR_UNITARIO", "#,0.00####"},
        {138, 14, "VALOR_TOTAL", "#,0.00"},  {152, 12, "BASE_ICMS", "#,0.00"}, {164, 10, "VALOR_ICMS", "#,0.00"},
        {174, 8, "VALOR_IPI", "#,0.00"},     {182, 5, "ALIQUOTA_ICMS", "0.00"}, {187, 5, "ALIQUOTA_IPI", "0.00"}};
    for (const auto& [x, largura, campo, formato] : campos) {
        Element e = Campo(x, 0, largura, campo, formato);
        e.font.size = 6;
        linha.Add(std::move(e));
    }
    d.sub_reports.push_back(itens);
    d.BeforePrint = [this](Band& b) { ppDetailBand2BeforePrint(b); };
}

void RelatoriosEDoc::RelatorioBeforePrint(Report& R)
{
    CarregaLogotipo(R.groups.at(0).header);
}

void RelatoriosEDoc::ppGroupHeaderBand2BeforePrint(Band&)
{
    // The key comes from the DANFE master query. The bills query is also used by the NFS-e report,
    // so rebinding it here makes whatever the other report left in it irrelevant.
    Reabre(console.Q_DanfeConferenciaFatura, "id_nota_fiscal", console.Q_DanfeConferencia.FieldByName("ID_NOTA_FISCAL").AsVariant());
}

void RelatoriosEDoc::ppDetailBand2BeforePrint(Band&)
{
    Reabre(console.Q_DanfeConferenciaItem, "id_nota_fiscal", console.Q_DanfeConferencia.FieldByName("ID_NOTA_FISCAL").AsVariant());
}

void RelatoriosEDoc::CarregaLogotipo(Band& Banda, const std::string& Nome)
{
    Element& logo = Banda.Find(Nome);
    // Makes repeated calls cheap: an image that is loaded or hidden is left as it is. When no logo
    // is returned, the image is hidden, and that also stops later calls from asking again. A logo
    // that comes back with zero bytes leaves the image visible and empty, so the next call does
    // ask again.
    if (!logo.visible || !logo.image_data.empty())
        return;
    if (const auto imagem = U_TALVO::LogotipoEmpresa())
        logo.image_data.assign(imagem->begin(), imagem->end());
    else
        logo.visible = false;
}

// The NFS-e conference copy: one page per note with the emitter, the taker, the bills, the
// services and the withholdings.
void RelatoriosEDoc::MontaRelatorioNFSe()
{
    // The image name here and in RelatorioNFSeBeforePrint must be the same, since the event finds
    // the picture by it.
    Group grupo = PaginaPorNota(RelatorioNFSe, console.Q_DanfeConferenciaNFSe, "ppImage5");
    RelatorioNFSe.BeforePrint = [this](Report& r) { RelatorioNFSeBeforePrint(r); };
    Band& h = grupo.header;
    h.Add(Campo(27, 0, 163, "PREFEITURA"));
    h.Add(Campo(27, 5, 163, "ENDERECO_EMIT"));
    h.Add(Campo(27, 9, 100, "NOME_EMIT"));
    h.Add(Campo(27, 13, 100, "CIDADE_EMIT"));
    const char* const emitente[] = {"FONE_EMIT", "IE_EMIT", "EMAIL_EMIT", "CNPJ_EMIT", "IM_EMIT", "ATIVIDADE", "NATUREZA"};
    // Two columns of 95, with rows 3.5 apart. The seventh entry, i = 6, falls in column 0 of row
    // 3, at top 29.5, and ends at 33.5, just above the RPS line at 34.
    for (std::size_t i = 0; i < std::size(emitente); ++i)
        h.Add(Campo((i % 2) * 95.0, 19 + (i / 2) * 3.5, 95, emitente[i]));
    h.Add(Rotulo(0, 34, 30, "Número RPS:", 7, true));
    h.Add(Campo(30, 34, 25, "NUMERO_DOCUMENTO"));
    h.Add(Rotulo(60, 34, 35, "Número Nota Fiscal:", 7, true));
    h.Add(Campo(95, 34, 25, "NUMERO_NFSE"));
    h.Add(Rotulo(125, 34, 25, "Data Emissão:", 7, true));
    h.Add(Campo(150, 34, 40, "DATA_EMISSAO"));
    h.Add(Rotulo(0, 38, 15, "Chave:", 7, true));
    h.Add(Campo(15, 38, 120, "CHAVE_ACESSO"));
    h.Add(Rotulo(0, 44, 100, "Dados do Tomador de Serviço", 8, true));
    Caixa(h, 0, 48, 110, "NOME/RAZÃO SOCIAL", "NOME_DEST");
    Caixa(h, 110, 48, 45, "CNPJ/CPF", "CNPJ_CPF_DEST");
    Caixa(h, 155, 48, 35, "INSCRIÇÃO ESTADUAL", "INSCRICAO_ESTADUAL_DEST");
    Caixa(h, 0, 56, 95, "ENDEREÇO", "ENDERECO_DEST");
    Caixa(h, 95, 56, 95, "ENDEREÇO DE COBRANÇA", "ENDERECO_COBRANCA");
    Caixa(h, 0, 64, 25, "CEP", "CEP_DEST");
    Caixa(h, 25, 64, 60, "BAIRRO", "BAIRRO_DEST");
    Caixa(h, 85, 64, 85, "MUNICÍPIO", "MUNICIPIO_DEST");
    Caixa(h, 170, 64, 20, "UF", "UF_DEST");
    h.Add(Rotulo(0, 73, 30, "Fatura Nro", 7, true));
    h.Add(Rotulo(32, 73, 25, "Vencimento", 7, true));
    h.Add(Rotulo(60, 73, 30, "Valor R$", 7, true));
    h.height = 77;
    auto faturas = SubRelatorio(console.Q_DanfeConferenciaFatura);
    faturas->detail.height = 4;
    faturas->detail.Add(Campo(0, 0, 30, "NDUP"));
    faturas->detail.Add(Campo(32, 0, 25, "DVENC"));
    faturas->detail.Add(Campo(60, 0, 30, "VDUP", "#,0.00", Align::Right));
    h.sub_reports.push_back(faturas);
    h.BeforePrint = [this](Band& b) { ppGroupHeaderBand9BeforePrint(b); };
    Band& f = grupo.footer;
    f.Add(Rotulo(0, 0, 30, "Valor Aprox. Tributos: R$", 7, true));
    f.Add(Campo(40, 0, 150, "VALOR_APROX_TRIBUTOS"));
    // A null column marks an amount that has no field to read; the loop below prints a fixed
    // "0,00" label for it instead of a bound one.
    const std::pair<const char*, const char*> totais[] = {{"Total dos Serviços", "VALOR_TOTAL_NOTA"},
                                                          {"Total de Deduções", nullptr},
                                                          {"Total Líquido", "TOTAL_LIQUIDO"},
                                                          {"Total da Nota", "VALOR_TOTAL_NOTA"}};
    // Four columns 47.5 apart share the 190 width, so the last starts at 142.5. Caption and value
    // use the same left, the value 4 lower.
    for (std::size_t i = 0; i < std::size(totais); ++i) {
        f.Add(Rotulo(i * 47.5, 6, 47, totais[i].first, 6));
        f.Add(totais[i].second ? Campo(i * 47.5, 10, 45, totais[i].second, "#,0.00", Align::Right)
                               : Rotulo(i * 47.5, 10, 45, "0,00"));
    }
    f.Add(Rotulo(0, 16, 40, "ISS SEM RETENÇÃO", 7, true));
    f.Add(Campo(45, 16, 20, "ALIQUOTAISS"));
    f.Add(Campo(70, 16, 30, "VALOR_ISSQN", "#,0.00", Align::Right));
    f.Add(Rotulo(0, 22, 40, "RETENÇÕES", 7, true));
    const std::pair<const char*, const char*> retencoes[] = {
        {"IRRF", "VALOR_IRRF"}, {"PIS", "VALOR_PIS"}, {"COFINS", "VALOR_COFINS"}, {"CSLL", "VALOR_CSLL"}, {"INSS", "VALOR_INSS"}};
    // Five columns 38 apart: INSS, i = 4, starts at 152. The width of 36 leaves a gap of 2 between
    // neighbouring amounts.
    for (std::size_t i = 0; i < std::size(retencoes); ++i) {
        f.Add(Rotulo(i * 38.0, 26, 36, retencoes[i].first, 6));
        f.Add(Campo(i * 38.0, 30, 36, retencoes[i].second, "#,0.00", Align::Right));
    }
    f.Add(Rotulo(0, 36, 30, "Observação:", 7, true));
    Element observacao = Memo(0, 40, 190, 16, {});
    observacao.field = "INFORMACOES_COMPLEMENTARES";
    observacao.font.size = 7;
    observacao.word_wrap = true;
    f.Add(observacao);
    f.height = 58;
    // Header and footer must be complete by now, as h and f stop referring to the report's group
    // after the move.
    RelatorioNFSe.groups.push_back(std::move(grupo));

    Band& d = RelatorioNFSe.detail;
    d.height = 14;
    d.Add(Rotulo(0, 0, 30, "Valor por", 7, true));
    d.Add(Rotulo(0, 3, 30, "extenso", 7, true));
    Element extenso = Memo(30, 0, 160, 7, {});
    extenso.field = "VALOR_TOTAL_EXTENSO";
    extenso.font.size = 7;
    extenso.word_wrap = true;
    d.Add(extenso);
    d.Add(Rotulo(0, 9, 100, "Discriminação dos Serviços", 8, true));
    auto servicos = SubRelatorio(console.Q_DanfeConferenciaItem);
    servicos->title.height = 4;
    const std::pair<double, const char*> colunas[] = {{0, "QUANT."}, {18, "UNID."}, {30, "DESCRIÇÃO"}, {140, "VALOR"},
                                                      {165, "TOTAL"}};
    for (const auto& [x, texto] : colunas)
        servicos->title.Add(Rotulo(x, 0, 25, texto, 6, true));
    servicos->detail.height = 4;
    servicos->detail.Add(Campo(0, 0, 16, "QUANTIDADE", "#,0.####", Align::Right));
    servicos->detail.Add(Campo(18, 0, 10, "UNIDADE"));
    servicos->detail.Add(Campo(30, 0, 108, "DESCRICAO"));
    servicos->detail.Add(Campo(140, 0, 23, "VALOR_UNITARIO", "#,0.00", Align::Right));
    servicos->detail.Add(Campo(165, 0, 25, "VALOR_TOTAL", "#,0.00", Align::Right));
    d.sub_reports.push_back(servicos);
    d.BeforePrint = [this](Band& b) { ppDetailBand19BeforePrint(b); };
}

void RelatoriosEDoc::RelatorioNFSeBeforePrint(Report& R)
{
    CarregaLogotipo(R.groups.at(0).header, "ppImage5");
}

void RelatoriosEDoc::ppGroupHeaderBand9BeforePrint(Band&)
{
    // Same bills query as the DANFE report, but keyed from the NFS-e master. Taking the key from
    // the other master would print another note's bills.
    Reabre(console.Q_DanfeConferenciaFatura, "id_nota_fiscal",
           console.Q_DanfeConferenciaNFSe.FieldByName("ID_NOTA_FISCAL").AsVariant());
}

void RelatoriosEDoc::ppDetailBand19BeforePrint(Band&)
{
    // The services are rows of the item query shared with the DANFE report, so it too is rebound
    // from the NFS-e master before the detail prints.
    Reabre(console.Q_DanfeConferenciaItem, "id_nota_fiscal",
           console.Q_DanfeConferenciaNFSe.FieldByName("ID_NOTA_FISCAL").AsVariant());
}

namespace {

const char* ImagemDacte(bool Manual)
{
    // Single source of the logo's name for building the layout, for the two report events and for
    // the header event. The two variants differ in name, so a name from the wrong one would not
    // match the picture in the band.
    return Manual ? "ppImage4" : "ppImage2";
}

}

// The DACTE conference (and its manual CT-e variant): one group per CT-e, a row per driver.
void RelatoriosEDoc::MontaDacte(Report& Dacte, bool Manual)
{
    // Fills either CT-e report according to Manual. Both read the same master query and share the
    // same detail queries, so they cannot be printed interleaved. Manual changes the titles, the
    // logo's name and the report event, and leaves out the access key box.
    Dacte.page = PageSetup::A4();
    Dacte.data = &Pipeline(console.Q_DacteConferencia);
    if (Manual)
        Dacte.BeforePrint = [this](Report& r) { ppRCTBeforePrint(r); };
    else
        Dacte.BeforePrint = [this](Report& r) { DacteConferenciaBeforePrint(r); };
    Group grupo;
    grupo.field = "ID_CTE";
    grupo.new_page = true;
    Band& h = grupo.header;
    h.height = 194;
    h.Add(Rotulo(0, 0, 30, Manual ? "CT" : "DACTE", 14, true));
    h.Add(Rotulo(0, 7, 100, Manual ? "Conhecimento Transporte " : "Documento Auxiliar de Conhecimento Transporte Eletrônico"));
    h.Add(Rotulo(100, 0, 35, "RODOVIÁRIO", 9, true));
    h.Add(Rotulo(137, 0, 8, "FL"));
    // Created empty; ppHeaderBand1BeforePrint writes the sheet number into it by this name.
    h.Add(Nomeado(Rotulo(145, 0, 22, ""), "ppLabelPagina"));
    h.Add(Nomeado(Image(170, 0, 20, 11), ImagemDacte(Manual)));
    Caixa(h, 0, 12, 20, "MODELO", "MODELO_DOCUMENTO_FISCAL");
    Caixa(h, 20, 12, 15, "SÉRIE", "SERIE");
    Caixa(h, 35, 12, 30, "NÚMERO", "NUMERO_DOCUMENTO");
    Caixa(h, 65, 12, 40, "DATA E HORA DE EMISSÃO", "DATA_EMISSAO", "dd/mm/yyyy hh:nn:ss");
    if (!Manual)
        Caixa(h, 105, 12, 85, "CHAVE DE ACESSO", "CHAVE_ACESSO");
    Caixa(h, 0, 20, 70, "EMITENTE", "EMITENTE_NOME");
    Caixa(h, 70, 20, 90, "ENDEREÇO", "EMITENTE_ENDERECO");
    Caixa(h, 160, 20, 30, "FONE", "EMITENTE_FONE");
    Caixa(h, 0, 28, 50, "TIPO DO CT-E", "TIPO_CTE_TEXTO");
    Caixa(h, 50, 28, 50, "TIPO DO SERVIÇO", "TIPO_SERVICO_TEXTO");
    Caixa(h, 100, 28, 45, "TOMADOR DO SERVIÇO", "TOMADOR_TEXTO");
    Caixa(h, 145, 28, 45, "FORMA DE PAGAMENTO", "PAGAMENTO_TEXTO");
    Caixa(h, 0, 36, 190, "CFOP - NATUREZA DA OPERAÇÃO", "NATUREZA");
    Caixa(h, 0, 44, 95, "INÍCIO DA PRESTAÇÃO", "INICIO_PRESTACAO");
    Caixa(h, 95, 44, 95, "TÉRMINO DA PRESTAÇÃO", "FIM_PRESTACAO");
    // A party block is 24 high, three rows of 8, so the pairs start at 52 and 76 and the taker at
    // 100, which ends at 124 where the cargo row begins. The space right of the taker holds the
    // "sem Valor Fiscal" notice.
    BlocoParteDacte(h, 0, 52, "REMETENTE", "REMETENTE");
    BlocoParteDacte(h, 95, 52, "DESTINATÁRIO", "DESTINATARIO");
    BlocoParteDacte(h, 0, 76, "EXPEDIDOR", "EXPEDIDOR");
    BlocoParteDacte(h, 95, 76, "RECEBEDOR", "RECEBEDOR");
    BlocoParteDacte(h, 0, 100, "TOMADOR", "TOMADOR");
    h.Add(Rotulo(125, 108, 60, "Documento", 9, true));
    h.Add(Rotulo(125, 112, 60, "sem", 9, true));
    h.Add(Rotulo(125, 116, 60, "Valor Fiscal", 9, true));
    Caixa(h, 0, 124, 60, "PRODUTO PREDOMINANTE", "PRODUTO_PREDOMINANTE");
    Caixa(h, 60, 124, 40, "VALOR TOTAL DA MERCADORIA", "VALOR_TOTAL_CARGA", "#,0.00");
    Caixa(h, 100, 124, 30, "TP MED", "TIPO_MEDIDA_CARGA");
    Caixa(h, 130, 124, 20, "UN", "UNIDADE_CARGA");
    Caixa(h, 150, 124, 40, "QUANTIDADE", "QUANTIDADE_CARGA");
    Caixa(h, 0, 132, 50, "VALOR TOTAL DO SERVIÇO", "VALOR_PREST_SERVICO_TOTAL", "#,0.00");
    Caixa(h, 50, 132, 50, "VALOR A RECEBER", "VALOR_PRESTACAO_SERV_RECEBER", "#,0.00");
    h.Add(Rotulo(0, 140, 190, "INFORMAÇÕES RELATIVAS AO IMPOSTO", 7, true));
    Caixa(h, 0, 144, 50, "SITUAÇÃO TRIBUTÁRIA", "SITUACAO_ICMS");
    Caixa(h, 50, 144, 30, "BASE DE CÁLCULO", "ICMS_BASE_CALCULO", "#,0.00");
    Caixa(h, 80, 144, 25, "ALÍQ. ICMS", "ICMS_ALIQUOTA", "#,0.00");
    Caixa(h, 105, 144, 30, "VALOR ICMS", "ICMS_VALOR", "#,0.00");
    Caixa(h, 135, 144, 27, "% RED. BC. CALC.", "ICMS_ALIQUOTA_REDUCAO", "#,0.00");
    Caixa(h, 162, 144, 28, "ICMS ST", "VALOR_ICMS_ST", "#,0.00");
    Caixa(h, 0, 152, 30, "RNTRC", "RNTRC");
    Caixa(h, 30, 152, 30, "CIOT", "CIOT");
    Caixa(h, 60, 152, 20, "LOTAÇÃO", "MRODO_LOTACAO");
    Caixa(h, 80, 152, 40, "PREVISÃO DE ENTREGA", "DATA_PREVISTA_ENTREGA", "dd/mm/yyyy");
    Caixa(h, 0, 160, 60, "SEGURADORA", "NOME_SEGURADORA");
    Caixa(h, 60, 160, 40, "RESPONSÁVEL", "RESPONSAVEL_SEGURO");
    Caixa(h, 100, 160, 45, "APÓLICE", "NUMERO_APOLICE");
    Caixa(h, 145, 160, 45, "AVERBAÇÃO", "NUMERO_AVERBACAO");
    Caixa(h, 0, 168, 70, "CNPJ FORNECEDOR PEDÁGIO", "PEDAGIO_FORNECEDOR");
    Caixa(h, 70, 168, 50, "Nº COMPROVANTE", "PEDAGIO_COMPROVANTE");
    Caixa(h, 120, 168, 70, "CNPJ RESPONSÁVEL", "PEDAGIO_RESPONSAVEL");
    Caixa(h, 0, 176, 95, "PROTOCOLO DE AUTORIZAÇÃO", "PROTOCOLO_AUTORIZACAO");
    Caixa(h, 95, 176, 95, "PROTOCOLO DE CANCELAMENTO", "PROTOCOLO_CANCELAMENTO");
    h.Add(Rotulo(0, 186, 120, "DOCUMENTOS ORIGINÁRIOS", 7, true));
    auto documentos = SubRelatorio(console.Q_DocDacte);
    documentos->title.height = 5;
    documentos->title.Add(Rotulo(0, 0, 12, "TP DOC.", 6, true));
    documentos->title.Add(Rotulo(12, 0, 40, "CNPJ/CPF EMITENTE", 6, true));
    documentos->title.Add(Rotulo(52, 0, 60, "SÉRIE/NRO. DOCUMENTO", 6, true));
    Band& doc = documentos->detail;
    doc.height = 4;
    doc.Add(Campo(0, 0, 12, "TP_DOC"));
    // The key at left 12 and width 170 lies over both the CNPJ and the number. They may overlap
    // because ppDetailBand6BeforePrint shows either the pair or the key on a line.
    doc.Add(Nomeado(Campo(12, 0, 40, "RETIRADA_CNPJ"), "CnpjEmitente"));
    doc.Add(Nomeado(Campo(52, 0, 40, "DESC_NF"), "SerieNumero"));
    doc.Add(Nomeado(Campo(12, 0, 170, "DESC_DOC_NFE"), "ChaveDocumento"));
    doc.BeforePrint = [this](Band& b) { ppDetailBand6BeforePrint(b); };
    auto servicos = SubRelatorio(console.Q_ServicoDacte);
    servicos->title.height = 5;
    servicos->title.Add(Rotulo(0, 0, 50, "NOME", 6, true));
    servicos->title.Add(Rotulo(52, 0, 30, "VALOR", 6, true));
    servicos->detail.height = 4;
    servicos->detail.Add(Campo(0, 0, 50, "NOME"));
    servicos->detail.Add(Campo(52, 0, 30, "VALOR", "#,0.00", Align::Right));
    h.sub_reports = {documentos, servicos};
    // Manual is captured by value because the lambda runs long after this call has returned.
    h.BeforePrint = [this, Manual](Band& b) { ppHeaderBand1BeforePrint(b, ImagemDacte(Manual)); };
    Dacte.groups.push_back(std::move(grupo));

    Band& d = Dacte.detail;
    d.height = 10;
    Caixa(d, 0, 0, 95, "MOTORISTA", "MOTORISTA_NOME");
    Caixa(d, 95, 0, 45, "CPF MOTORISTA", "MOTORISTA_CPF");
    auto veiculos = SubRelatorio(console.Q_DacteTransportador);
    veiculos->detail.height = 4;
    veiculos->detail.Add(Campo(0, 0, 25, "TIPO_VEICULO"));
    veiculos->detail.Add(Campo(25, 0, 30, "TIPO_RODADO"));
    veiculos->detail.Add(Campo(55, 0, 25, "PLACA_VEICULO"));
    veiculos->detail.Add(Campo(80, 0, 10, "UF"));
    veiculos->detail.Add(Campo(90, 0, 30, "RNTRC_PROPRIETARIO"));
    d.sub_reports.push_back(veiculos);
    d.BeforePrint = [this](Band& b) { ppDetailBand4BeforePrint(b); };
    // Taken from the group already inside the report, because the local one has been moved from.
    // Filling the local footer at this point would not reach the printed page.
    Band& rodape = Dacte.groups.back().footer;
    rodape.height = 16;
    rodape.Add(Rotulo(0, 0, 95, "USO EXCLUSIVO DO EMISSOR DO CTe", 6, true));
    rodape.Add(Rotulo(95, 0, 95, "RESERVADO AO FISCO", 6, true));
    Element observacoes = Memo(0, 4, 190, 12, {});
    observacoes.field = "OBSERVACOES_GERAIS";
    observacoes.font.size = 7;
    rodape.Add(observacoes);
}

void RelatoriosEDoc::DacteConferenciaBeforePrint(Report& R)
{
    CarregaLogotipo(R.groups.at(0).header, ImagemDacte(false));
}

void RelatoriosEDoc::ppRCTBeforePrint(Report& R)
{
    CarregaLogotipo(R.groups.at(0).header, ImagemDacte(true));
}

// Both CT-e reports: the logo once, the CT-e's documents and components, and the sheet counter.
void RelatoriosEDoc::ppHeaderBand1BeforePrint(Band& Banda, const std::string& Imagem)
{
    CarregaLogotipo(Banda, Imagem);
    // The key is read once and used for both detail queries, so documents and price components
    // belong to the same CT-e.
    const Variant cte = console.Q_DacteConferencia.FieldByName("ID_CTE").AsVariant();
    Reabre(console.Q_DocDacte, "id_cte", cte);
    Reabre(console.Q_ServicoDacte, "id_cte", cte);
    // Counts one step per header printed: with the counter at 2, this header shows "1/3". The
    // count is held by the console and not by the report, so both CT-e reports advance the same
    // number.
    ++console.paginaDacte;
    Banda.Find("ppLabelPagina").text = "1/" + std::to_string(console.paginaDacte);
}

void RelatoriosEDoc::ppDetailBand4BeforePrint(Band&)
{
    // The key is the CT-e and not the driver, so a CT-e with two driver rows lists the same
    // vehicles under both.
    Reabre(console.Q_DacteTransportador, "id_cte", console.Q_DacteConferencia.FieldByName("ID_CTE").AsVariant());
}

// A document line shows the issuer's CNPJ and series/number, or the NF-e key when it has one.
void RelatoriosEDoc::ppDetailBand6BeforePrint(Band& Banda)
{
    // CHAVE_ACESSO decides, while the element shown prints DESC_DOC_NFE. The three flags are set
    // on every line, in both directions, because the same elements serve all lines and would
    // otherwise keep the state of the previous document.
    const bool chave = !console.Q_DocDacte.FieldByName("CHAVE_ACESSO").AsString().empty();
    Banda.Find("CnpjEmitente").visible = !chave;
    Banda.Find("SerieNumero").visible = !chave;
    Banda.Find("ChaveDocumento").visible = chave;
}
