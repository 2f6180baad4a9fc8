// The list's actions on its titles: the CSV export and the reopening of a title.
#include "finance/U_Titulo_Receber_Novo.h"

#include "core/U_Preview.h"
#include "finance/U_EdocImpressaoBoleto.h"
#include "finance/U_Rel_DivergenciaHomologacao.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/os/TextFile.h"
#include "platform/report/Render.h"
#include "platform/text/DateTime.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <filesystem>

using namespace platform::ui;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace U_Titulo_Receber_Novo {

// Column captions in the order LinhaExportacao writes its values: thirteen from its loop, then the
// settlement type and the collection species. Adding or moving a column means changing both
// places, or the values land under the wrong caption.
const char* const kCabecalhoExportacao =
    "Empresa ,Chave ,Espécie ,Titulo ,Descrição ,Cliente ,Empenho ,Emissão ,Vencimento ,Vencimento Original ,Valor "
    ",Data Baixa ,Valor Baixa ,Tipo Baixa, Espécie Cobrança ";

// Works byte by byte and changes nothing but quotes, so accented text passes through as it came.
std::string CampoCsv(const std::string& Texto)
{
    // Text without a special character, the empty text included, goes out bare.
    if (Texto.find_first_of(",\"\r\n") == std::string::npos)
        return Texto;
    std::string cotado = "\"";
    for (char c : Texto) {
        // A quote inside a quoted field is written twice, so the text 5" tubo becomes "5"" tubo"
        // and a reader does not take the inner quote for the end of the field.
        if (c == '"')
            cotado += '"';
        cotado += c;
    }
    return cotado + "\"";
}

std::string ValorCsv(const Variant& Valor)
{
    // A null amount gives an empty column, which keeps it apart from a real zero, written as 0.00.
    if (Valor.IsNull())
        return {};
    std::string texto = platform::text::FormatFloat("0.00", Valor.AsFloat());
    // The mask has no thousands separator, so a comma here can only be the decimal one. It must
    // become a point because the comma separates columns: 1234.5 formatted as 1234,50 leaves as
    // 1234.50.
    for (char& c : texto)
        if (c == ',')
            c = '.';
    return texto;
}

}

using namespace U_Titulo_Receber_Novo;

// Reads the row the list stands on and does not move it; b_exportarClick does the stepping. A
// column renamed in the list's query must be renamed here too, since fields are found by name.
std::string TF_Titulo_Receber_Novo::LinhaExportacao()
{
    Query& q = Q_Titulo_Receber;
    std::string linha;
    for (const char* coluna : {"CODIGO_EMPRESA", "CHAVE", "CODIGO_ESPECIE", "NUMERO_TITULO", "DESCRICAO_TITULO",
                               "CODIGO_CLIENTE", "CODIGO_EMPENHO", "DATA_EMISSAO", "DATA_VENCIMENTO",
                               "DATA_VENCIMENTO_ORIGINAL", "VALOR", "DATA_BAIXA", "VALOR_RECEBIDO"}) {
        const std::string nome = coluna;
        // Just these two columns are amounts with a fixed format. The others go out as the field
        // displays them, so their text follows the display format set on the list's fields.
        const bool valor = nome == "VALOR" || nome == "VALOR_RECEBIDO";
        const auto& campo = q.FieldByName(coluna);
        // Each of the thirteen columns brings its own trailing comma, even when it is null, so the
        // later columns keep their positions.
        linha += (valor ? ValorCsv(campo.AsVariant()) : CampoCsv(campo.IsNull() ? "" : campo.DisplayText())) + ",";
    }
    // The last two columns stand outside the loop because no comma may follow the final one, and
    // the separator between them carries a space, as in the caption line.
    const auto& tipo = q.FieldByName("CODIGO_TIPO_BAIXA");
    return linha + CampoCsv(tipo.IsNull() ? "" : tipo.DisplayText()) + ", " +
           CampoCsv(q.FieldByName("DESCRICAO_ESPECIE_COBRANCA").AsString());
}

// The listed titles into "<chosen name>.csv"; a file that cannot be written is not left behind.
void TF_Titulo_Receber_Novo::b_exportarClick(Component*)
{
    const Owned<OpenDialog> dialogo(new OpenDialog(this, "OpenDialog_Exportar"));
    if (!dialogo->Execute())
        return;
    // Checked apart from the cancel above: a confirmed dialog with no name gets a message, a
    // cancelled one ends silently.
    if (dialogo->FileName.empty()) {
        MessageDlg("ATENÇÃO: Escolha um arquivo de saída válido !", MsgDlgType::Error, mbOK);
        return;
    }
    Query& q = Q_Titulo_Receber;
    if (!q.Active() || q.IsEmpty()) {
        MessageDlg("Não há dados para serem gerados !", MsgDlgType::Information, mbOK);
        return;
    }
    // The whole export is built in memory before the file is touched, so an error while reading a
    // row leaves nothing on disk.
    std::vector<std::string> linhas = {kCabecalhoExportacao};
    // Walks the list's own dataset rather than a copy, so the export follows its current filter
    // and order, and the user's current row is lost; the list is left on its last row.
    for (q.First(); !q.Eof(); q.Next())
        linhas.push_back(LinhaExportacao());
    q.Last();
    // The extension is added to whatever name was chosen: "titulos" is written as "titulos.csv".
    const std::filesystem::path arquivo = dialogo->FileName + ".csv";
    try {
        platform::os::WriteTextLines(arquivo, linhas, platform::os::TextEncoding::Windows1252, platform::os::LineEnd::CrLf);
    } catch (const std::exception& e) {
        // The overload with an error code does not throw, so a removal that fails cannot replace
        // the write error reported below.
        std::error_code ignorado;
        std::filesystem::remove(arquivo, ignorado);
        throw std::runtime_error("Não foi possível gravar o arquivo " + arquivo.string() + ": " + e.what());
    }
    MessageDlg("Arquivo gerado !", MsgDlgType::Information, mbOK);
}

// The current title again as a new manual title numbered "<number>-1", completed in the record form.
void TF_Titulo_Receber_Novo::b_reaberturaClick(Component*)
{
    Query& q = Q_Titulo_Receber;
    // Without a current row there is no title to reopen, so nothing is inserted.
    if (!q.Active() || q.IsEmpty())
        return;
    const int usuario = U_TALVO::CodigoUsuarioAtual();
    // The key and the species are read before Insert, because afterwards the same fields belong to
    // the new blank record.
    const Variant chave = q.FieldByName("CHAVE").AsVariant();
    const std::string especie = q.FieldByName("CODIGO_ESPECIE").AsString();
    // The old title is read from its table by a separate query, which stays readable while the
    // list is in insert state and does not depend on the columns the list selects.
    Query antigo(nullptr, "Q_TituloReaberto", "Data_Base");
    antigo.SQL().AddStrings({"SELECT NUMERO_TITULO, CODIGO_CLIENTE, CODIGO_EMPENHO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL,",
                             "       VALOR, MULTA, MORA_DIARIA, DESCONTO, DATA_DESCONTO, ABATIMENTO, DESPESAS,",
                             "       NUMERO_TITULO_BANCO, CODIGO_EMPRESA_ORIGEM, CODIGO_REPRESENTANTE, COMISSAO,",
                             "       TERMO_RESPONSABILIDADE,",
                             "       SEQUENCIAL_ESPECIE_TITULO",
                             "  FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"});
    antigo.ParamByName("CHAVE").SetValue(chave);
    antigo.Open();
    // Tested before Insert, so a title deleted in the meantime does not leave an empty record
    // pending in the list.
    if (antigo.IsEmpty())
        return;
    q.Insert();
    // The suffix is appended to the number as it stands: 1234 becomes 1234-1, and reopening that
    // one gives 1234-1-1.
    q.FieldByName("NUMERO_TITULO").SetAsString(antigo.FieldByName("NUMERO_TITULO").AsString() + "-1");
    q.FieldByName("CODIGO_ESPECIE").SetAsString(especie);
    // These values are carried over unchanged, nulls included. A column added here must also be in
    // the SELECT above, or the field is not found.
    for (const char* coluna : {"SEQUENCIAL_ESPECIE_TITULO", "CODIGO_CLIENTE", "CODIGO_EMPENHO", "DATA_VENCIMENTO",
                               "DATA_VENCIMENTO_ORIGINAL", "VALOR", "MULTA", "MORA_DIARIA", "DESCONTO", "ABATIMENTO",
                               "DESPESAS", "NUMERO_TITULO_BANCO", "CODIGO_EMPRESA_ORIGEM", "CODIGO_REPRESENTANTE", "COMISSAO",
                               "TERMO_RESPONSABILIDADE"})
        q.FieldByName(coluna).SetValue(antigo.FieldByName(coluna).AsVariant());
    // The discount date is assigned only when the old title has one; otherwise the new record
    // keeps what it got on insertion.
    if (!antigo.FieldByName("DATA_DESCONTO").IsNull())
        q.FieldByName("DATA_DESCONTO").SetValue(antigo.FieldByName("DATA_DESCONTO").AsVariant());
    // Links the new title to the one it was reopened from, by key and not by number.
    q.FieldByName("SEQUENCIAL_TITULO_ANTERIOR").SetValue(chave);
    const platform::text::DateTime hoje = platform::text::Today();
    q.FieldByName("DATA_REABERTURA").SetAsDateTime(hoje);
    q.FieldByName("DATA_EMISSAO").SetAsDateTime(hoje);
    q.FieldByName("ORIGEM").SetAsString("D");
    q.FieldByName("USUARIO_REABERTURA").SetAsInteger(usuario);
    // The new title belongs to the company in use now, while CODIGO_EMPRESA_ORIGEM was copied from
    // the old title.
    q.FieldByName("CODIGO_EMPRESA").SetValue(U_TALVO::EmpresaAtual());
    // The record is still unposted here. The record form receives the dataset in insert state, and
    // this method itself saves nothing.
    F_Titulo_Receber_Novo_Detalhe->AlteraRegistro(q);
}

// Sets up the query and the layout that both RelatorioTitulo and the preview in GeraRelatorio use,
// so it must have run before either of them; they only fill CHAVE and HOJE.
void TF_Titulo_Receber_Novo::CriaRelatorioTitulo()
{
    // The outer joins keep the title when a related record is missing. The permission test in the
    // WHERE does the opposite: a title of a company the user has no permission for returns no row,
    // and the callers treat it as not found. ARQUIVO joins the key and the database time to the
    // second, so title 512 gives TR512_ followed by date and time.
    Q_RelatorioTituloReceber.SQL().AddStrings(
        {"SELECT /*PRG #4050*/ T.SEQUENCIAL_TITULO_RECEBER CHAVE, T.NUMERO_TITULO,",
         "       '(' || LPAD(T.CODIGO_EMPRESA_LOCAL, 2, '0') || ') ' || EL.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA_ORIGEM,",
         "       '(' || LPAD(T.CODIGO_EMPRESA, 2, '0') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,",
         "       T.CODIGO_ESPECIE || ' - ' || ET.DESCRICAO DESCRICAO_ESPECIE_TITULO,",
         "       T.CODIGO_CLIENTE || ' - ' || C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,",
         "       T.CODIGO_CLIENTE_EMITENTE || ' - ' || EM.RAZAO_SOCIAL RAZAO_SOCIAL_EMITENTE,",
         "       T.CODIGO_REPRESENTANTE || ' - ' || R.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE,",
         "       T.CODIGO_EMPENHO || ' - ' || EP.DESCRICAO DESCRICAO_EMPENHO,",
         "       T.CODIGO_BANCO || ' - ' || B.NOME NOME_BANCO,",
         "       CC.NUMERO_CONTA || ' - ' || CC.NOME NOME_CONTA_CORRENTE,",
         "       T.DATA_EMISSAO, T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO, I.DESCRICAO DESCRICAO_INDICE,",
         "       T.VALOR, T.MULTA, T.MORA_DIARIA, T.DESCONTO, T.DATA_DESCONTO, T.ABATIMENTO,",
         "       TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, :HOJE) VALOR_ATUALIZADO,",
         "       T.USUARIO_CRIACAO || ' ' || TO_CHAR(T.DATA_CRIACAO, 'dd/mm/yyyy hh24:mi:ss') CRIACAO, T.OBSERVACAO,",
         "       'TR' || T.SEQUENCIAL_TITULO_RECEBER || '_' || TO_CHAR(SYSDATE, 'ddmmyyyy_hh24miss') ARQUIVO",
         "  FROM TALVO_FIN.TITULO_RECEBER T",
         "  LEFT JOIN TALVO_FIS.EMPRESA EL ON EL.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL",
         "  LEFT JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA",
         "  LEFT JOIN TALVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO",
         "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE",
         "  LEFT JOIN TALVO_FIN.CLIENTE EM ON EM.CODIGO_CLIENTE = T.CODIGO_CLIENTE_EMITENTE",
         "  LEFT JOIN TALVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE",
         "  LEFT JOIN TALVO_GER.EMPENHO EP ON EP.CODIGO_EMPENHO = T.CODIGO_EMPENHO",
         "  LEFT JOIN TALVO_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO",
         "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE",
         "  LEFT JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE",
         " WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE AND TALVO.PERMISSAO_EMPRESA(T.CODIGO_EMPRESA) = 1"});
    namespace r = platform::report;
    auto& R = ppReport_Ocorrencia;
    R.page = r::PageSetup::Custom(215.9, 279.4);
    R.data = &ppDBRelatorioTitulo;
    R.page_header.height = 22;
    auto& logo = R.page_header.Add(r::Image(0, 0, 40, 18));
    logo.name = "imgLogo";
    logo.stretch = true;
    // Hidden until BeforePrint finds image bytes to show.
    logo.visible = false;
    auto& titulo = R.page_header.Add(r::Label(45, 4, 150, 8, "Título a Receber Manual"));
    titulo.font.size = 14;
    titulo.font.bold = true;
    struct Par {
        double esquerda, topo;
        const char* rotulo;
        const char* campo;
        const char* formato;
    };
    // One entry per caption and value, placed by left and top. The caption is 34 wide and the
    // value starts 35 further on and is 60 wide, so a pair at 0 ends at 95 and leaves room for a
    // second one at 100. Rows step by 6 for a height of 5; the last, at 108, ends just above the
    // note at 114.
    static const Par pares[] = {
        {0, 0, "Chave", "CHAVE", ""},                        {100, 0, "Número", "NUMERO_TITULO", ""},
        {0, 6, "Local", "RAZAO_SOCIAL_EMPRESA_ORIGEM", ""}, {0, 12, "Empresa", "RAZAO_SOCIAL_EMPRESA", ""},
        {0, 18, "Espécie", "DESCRICAO_ESPECIE_TITULO", ""}, {0, 24, "Cliente", "RAZAO_SOCIAL_CLIENTE", ""},
        {0, 30, "Emitente", "RAZAO_SOCIAL_EMITENTE", ""},   {0, 36, "Agente", "RAZAO_SOCIAL_REPRESENTANTE", ""},
        {0, 42, "Conta Contábil", "DESCRICAO_EMPENHO", ""}, {0, 48, "Banco", "NOME_BANCO", ""},
        {100, 48, "Conta Corrente", "NOME_CONTA_CORRENTE", ""}, {0, 54, "Movimento", "DATA_EMISSAO", "dd/mm/yyyy"},
        {0, 60, "Vencimento Original", "DATA_VENCIMENTO_ORIGINAL", "dd/mm/yyyy"},
        {100, 60, "Vencimento", "DATA_VENCIMENTO", "dd/mm/yyyy"}, {0, 66, "Moeda", "DESCRICAO_INDICE", ""},
        {0, 72, "Valor", "VALOR", "#,0.00;-#,0.00"},        {0, 78, "Multa", "MULTA", "#,0.00;-#,0.00"},
        {0, 84, "Mora Diária", "MORA_DIARIA", "#,0.00;-#,0.00"}, {0, 90, "Desconto", "DESCONTO", "#,0.00;-#,0.00"},
        {100, 90, "%        Até", "DATA_DESCONTO", "dd/mm/yyyy"}, {0, 96, "Abatimento", "ABATIMENTO", "#,0.00;-#,0.00"},
        {0, 102, "Valor Atualizado", "VALOR_ATUALIZADO", "#,0.00;-#,0.00"}, {0, 108, "Criação", "CRIACAO", ""},
    };
    R.detail.height = 140;
    for (const Par& p : pares) {
        R.detail.Add(r::Label(p.esquerda, p.topo, 34, 5, p.rotulo)).font.bold = true;
        R.detail.Add(r::DBText(p.esquerda + 35, p.topo, 60, 5, p.campo, p.formato));
    }
    // The note stands outside the table because it needs a memo that wraps. It ends at 138, inside
    // the detail height of 140.
    R.detail.Add(r::Label(0, 114, 34, 5, "Observação")).font.bold = true;
    auto& observacao = R.detail.Add(r::Memo(35, 114, 160, 24, ""));
    observacao.field = "OBSERVACAO";
    observacao.word_wrap = true;
    R.page_footer.height = 8;
    R.page_footer.Add(r::Label(0, 1, 50, 5, "CORVINEL Software"));
    // Created empty; BeforePrint finds it by this name and fills in the user.
    R.page_footer.Add(r::Label(52, 1, 60, 5, "")).name = "lblUsuario";
    R.page_footer.Add(r::Label(114, 1, 16, 5, "Emissão:"));
    R.page_footer.Add(r::SystemData(130, 1, 30, 5, r::SystemKind::DateTime)).display_format = "dd/mm/yyyy hh:nn";
    R.page_footer.Add(r::Label(162, 1, 14, 5, "Página:"));
    R.page_footer.Add(r::SystemData(176, 1, 10, 5, r::SystemKind::PageNumber));
    // Runs at each print and works on the report it is given, so it captures nothing from the
    // form.
    R.BeforePrint = [](platform::report::Report& rel) {
        auto& imagem = rel.page_header.Find("imgLogo");
        // The logo is loaded once and kept. If none was found or loading failed, the bytes stay
        // empty and the next print tries again.
        if (imagem.image_data.empty()) {
            try {
                if (const auto logotipo = U_TALVO::LogotipoEmpresa())
                    imagem.image_data.assign(logotipo->begin(), logotipo->end());
            } catch (const std::exception&) {
                // A logo that cannot be loaded must not stop the report, so the error ends here
                // and the page prints without it.
                imagem.image_data.clear();
            }
        }
        imagem.visible = !imagem.image_data.empty();
        rel.page_footer.Find("lblUsuario").text = "Usuário: " + U_TALVO::UsuarioAtual();
    };
}

std::optional<std::pair<std::string, std::string>> TF_Titulo_Receber_Novo::RelatorioTitulo(double Chave,
                                                                                          platform::text::DateTime Data)
{
    // Closed first so that Open runs the query again with the new parameters, even if an earlier
    // call left it open.
    Q_RelatorioTituloReceber.Close();
    Q_RelatorioTituloReceber.ParamByName("CHAVE").SetAsFloat(Chave);
    Q_RelatorioTituloReceber.ParamByName("HOJE").SetAsDateTime(Data);
    Q_RelatorioTituloReceber.Open();
    if (Q_RelatorioTituloReceber.IsEmpty()) {
        Q_RelatorioTituloReceber.Close();
        return std::nullopt;
    }
    // The file name comes from the row, so it must be read before the query is closed.
    const std::string nome = Q_RelatorioTituloReceber.FieldByName("ARQUIVO").AsString() + ".PDF";
    // The report takes its data from this query through the pipeline, so the query has to stay
    // open until the PDF bytes exist.
    std::string pdf = platform::report::PdfBytes(ppReport_Ocorrencia.Prepare());
    Q_RelatorioTituloReceber.Close();
    return std::pair{nome, std::move(pdf)};
}

void TF_Titulo_Receber_Novo::GravaAnexo(double Chave, const std::string& Nome, const std::string& Pdf)
{
    Query bloco(nullptr, "Q_GravaAnexo", "Data_Base");
    // Update and insert go to the database as one block. SQL%NOTFOUND refers to the statement run
    // just before it, so no other SQL may be put between the UPDATE and the IF. Each parameter
    // appears twice in the text and is set once by name.
    bloco.SQL().AddStrings({"BEGIN",
                            "  UPDATE TALVO_FIN.TITULO_RECEBER_ANEXO SET NOME_RELATORIO = :NOME, RELATORIO_APROVACAO = :PDF",
                            "   WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO;",
                            "  IF SQL%NOTFOUND THEN",
                            "    INSERT INTO TALVO_FIN.TITULO_RECEBER_ANEXO",
                            "      (ID_TITULO_RECEBER_ANEXO, SEQUENCIAL_TITULO_RECEBER, NOME_RELATORIO, RELATORIO_APROVACAO)",
                            "    VALUES (TALVO_FIN.SQ_TITULO_RECEBER_ANEXO.NEXTVAL, :TITULO, :NOME, :PDF);",
                            "  END IF;",
                            "END;"});
    bloco.ParamByName("NOME").SetAsString(Nome);
    bloco.ParamByName("PDF").SetAsBlob(Pdf);
    bloco.ParamByName("TITULO").SetAsFloat(Chave);
    bloco.ExecSQL();
}

// Stored: in a transaction of its own, so that no other flow's pending work is committed with it;
// inside a running transaction the attachment waits for that transaction's owner.
void TF_Titulo_Receber_Novo::GeraRelatorio(double Chave, platform::text::DateTime Data, int GeraArquivo)
{
    // Zero previews and any other value stores. The preview does not use RelatorioTitulo, because
    // that method closes the query and returns finished bytes, while the preview needs the query
    // open as long as it runs.
    if (GeraArquivo == 0) {
        Q_RelatorioTituloReceber.Close();
        Q_RelatorioTituloReceber.ParamByName("CHAVE").SetAsFloat(Chave);
        Q_RelatorioTituloReceber.ParamByName("HOJE").SetAsDateTime(Data);
        Q_RelatorioTituloReceber.Open();
        if (Q_RelatorioTituloReceber.IsEmpty())
            MessageDlg("Não Existe dados para ser impresso.", MsgDlgType::Information, mbOK);
        else
            Owned<TF_Preview>(Create<TF_Preview>(this))->Execute(ppReport_Ocorrencia);
        Q_RelatorioTituloReceber.Close();
        return;
    }
    // The PDF is made before any transaction is started here, so a slow rendering does not hold
    // one open. A title not found ends silently, unlike in the preview.
    const auto relatorio = RelatorioTitulo(Chave, Data);
    if (!relatorio)
        return;
    auto& banco = Q_RelatorioTituloReceber.GetDatabase();
    if (banco.InTransaction()) {
        GravaAnexo(Chave, relatorio->first, relatorio->second);
        return;
    }
    platform::db::Transaction transacao(banco);
    GravaAnexo(Chave, relatorio->first, relatorio->second);
    // Reached only when GravaAnexo succeeded; an error there leaves the method before the commit.
    transacao.Commit();
}

// Removes every message of the title, however many there are, and finding none is no error.
// ReimprimeBoleto calls it first, so messages of an earlier attempt do not mix with the new ones.
void TF_Titulo_Receber_Novo::ApagaInconsistencias(double SequencialTitulo)
{
    Query q(nullptr, "Q_ApagaInconsistencias", "Data_Base");
    q.SQL().AddStrings({"DELETE FROM TALVO_FIN.TITULO_RECEB_INCONSISTENCIA WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"});
    q.ParamByName("TITULO").SetAsFloat(SequencialTitulo);
    q.ExecSQL();
}

namespace {

// Reads null as zero, which b_BoletoClick relies on: a null mark counts as not marked and a null
// slip count as no slip yet.
double NumeroCampo(Query& q, const char* Campo)
{
    const Variant v = q.FieldByName(Campo).AsVariant();
    return v.IsNull() ? 0.0 : v.AsFloat();
}

}

// A marked title that has its slip: refused by its species or settlement, else printed again,
// through the print dialog for the first of the batch.
void TF_Titulo_Receber_Novo::ReimprimeBoleto(double Chave)
{
    // The list must already stand on the title Chave, because species, settlement and company are
    // read from its current row; GeraBoletos positions it with Locate.
    Query& q = Q_Titulo_Receber;
    TF_Titulo_Receber_Novo_Detalhe& d = *F_Titulo_Receber_Novo_Detalhe;
    ApagaInconsistencias(Chave);
    if (q.FieldByName("TIPO_COBRANCA").AsString() != "CO") {
        InsereInconsistencia("Somente é permitido gerar boletos para títulos de Espécie Cobrança do Tipo Cobrança!", Chave);
    } else if (!q.FieldByName("DATA_BAIXA").IsNull()) {
        InsereInconsistencia("Não é permitido gerar boleto de títulos liquidados!", Chave);
    } else if (d.vMostrouTelaImpressaoBoleto) {
        const Owned<TF_eDocImpressaoBoleto> motor(Create<TF_eDocImpressaoBoleto>(this));
        motor->ImpressaoBoletoPelaTelaTituloReceber = true;
        motor->Empresa = NumeroCampo(q, "CODIGO_EMPRESA");
        motor->ImprimeBoletoGerado(Chave, ImprimeVisualiza == "V");
    } else {
        const Owned<TF_Titulo_Receber_Novo_Detalhe_Boleto> dialogo(Create<TF_Titulo_Receber_Novo_Detalhe_Boleto>(this));
        F_Titulo_Receber_Novo_Detalhe_Boleto = dialogo.get();
        dialogo->ImpressaoBoletoPelaTelaTituloReceber = true;
        dialogo->setSequencialTitulo(Chave);
        // Tells the dialog's setup whether the same batch also holds titles without a slip.
        HabilitaDesabilitaComponentes(BoletosNovos > 0);
        dialogo->ShowModal();
        // Set after the dialog returns: if showing it fails, the next title of the batch opens it
        // again.
        d.vMostrouTelaImpressaoBoleto = true;
    }
}

void TF_Titulo_Receber_Novo::b_BoletoClick(Component*)
{
    Query& q = Q_Titulo_Receber;
    if (!q.Active())
        return;
    // Keys and slip state are copied out first, because the batch moves the list and reopening it
    // clears the marks. A marked title 512 with no slips is kept as (512, true), one with two
    // slips as (512, false).
    std::vector<std::pair<double, bool>> marcados;
    for (q.First(); !q.Eof(); q.Next())
        if (NumeroCampo(q, "check") == 1)
            marcados.emplace_back(NumeroCampo(q, "CHAVE"), NumeroCampo(q, "QTDE_BOLETOS") == 0);
    if (marcados.empty()) {
        MessageDlg("Nenhum título foi selecionado.", MsgDlgType::Warning, mbOK);
        return;
    }
    // The same ending goes on every word that agrees in number: two titles ask "Confirma a geração
    // dos boletos dos Títulos selecionados?", one title asks it in the singular.
    const std::string s = marcados.size() >= 2 ? "s" : "";
    if (MessageDlg("Confirma a geração do" + s + " boleto" + s + " do" + s + " Título" + s + " selecionado" + s + "?",
                   MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    TF_Titulo_Receber_Novo_Detalhe& d = *F_Titulo_Receber_Novo_Detalhe;
    // Also after an error: the flag down, the list reopened (marks cleared, new states) and shown again.
    auto encerra = [&] {
        d.ImpressaoBoletoPelaTelaTituloReceber = false;
        q.Close();
        q.Open();
        q.EnableControls();
    };
    // Keeps the screen from following the list while Locate moves it from title to title; encerra
    // turns the updates on again on both ways out.
    q.DisableControls();
    try {
        GeraBoletos(marcados);
    } catch (...) {
        encerra();
        // The error goes on to the caller once the list has been restored.
        throw;
    }
    encerra();
}

// Works in two passes: the record form handles the titles without a slip in a single call, then
// the stored slips are printed again one by one. With (10, new), (11, stored) and (12, new),
// BoletosNovos is 2 and only 11 goes through the loop.
void TF_Titulo_Receber_Novo::GeraBoletos(const std::vector<std::pair<double, bool>>& Marcados)
{
    Query& q = Q_Titulo_Receber;
    TF_Titulo_Receber_Novo_Detalhe& d = *F_Titulo_Receber_Novo_Detalhe;
    BoletosNovos = static_cast<int>(std::count_if(Marcados.begin(), Marcados.end(), [](const auto& m) { return m.second; }));
    // Both flags belong to the record form and outlive a batch, so they are cleared here;
    // otherwise the print dialog would be skipped or an old divergence reported again.
    d.vMostrouTelaImpressaoBoleto = false;
    d.vErroHomologacao = false;
    if (BoletosNovos > 0) {
        d.ImpressaoBoletoPelaTelaTituloReceber = true;
        d.FormShow(this);
        // Set again after FormShow, so that the click starts from these values whatever FormShow
        // did to them.
        d.vErroHomologacao = false;
        d.ImpressaoBoletoPelaTelaTituloReceber = true;
        d.btnNovoBoletoClick(d.btnNovoBoleto);
        d.ImpressaoBoletoPelaTelaTituloReceber = false;
    }
    d.ImpressaoBoletoPelaTelaTituloReceber = true;
    for (const auto& [chave, novo] : Marcados) {
        // Locate also makes the title the current row, which ReimprimeBoleto needs. A title no
        // longer in the list is passed over.
        if (novo || !q.Locate("CHAVE", Variant(chave)))
            continue;
        try {
            ReimprimeBoleto(chave);
        } catch (const std::exception& e) {
            // The failure becomes a message of this title and the loop goes on, so one bad slip
            // does not stop the others. Errors from the new slips above are not caught here and
            // end the batch in b_BoletoClick.
            InsereInconsistencia(e.what(), chave);
        }
    }
    // Looked at after both passes, so a divergence flagged in either leads to a single report at
    // the end.
    if (d.vErroHomologacao) {
        const Owned<TF_Rel_DivergenciaHomologacao> relatorio(Create<TF_Rel_DivergenciaHomologacao>(this));
        relatorio->Pr_ImprimeDivergenciaHomologacao();
    }
}
