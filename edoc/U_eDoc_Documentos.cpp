// "Documentos" and "Certificados": what travels with the authorised notes of the console.
#include "edoc/U_eDoc.h"
#include "edoc/U_eDocImpressaoDocumentos.h"
#include "edoc/U_eDoc_Impressao_Relatorios.h"

#include "core/U_ImpressaoExportacoes.h"
#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "finance/U_EdocImpressaoBoleto.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using namespace U_eDoc_Impressao;
using platform::db::Query;
using platform::report::Report;
using platform::text::Variant;

// Stays empty until another unit installs a handler, which is why BtnCertificadosClick tests it
// before walking the selection. Being constinit, it is ready before any dynamic initialiser runs,
// so a unit can fill it at program start whatever the link order.
constinit platform::component::Hook<void(TF_eDoc& Console)> MostraCertificadoEDoc;

namespace {

// Compared with a name already trimmed and in upper case, so an entry written in lower case would
// never match. The matched name is also what imprimirDuplicatas hands to ExecutaExportacao.
const char* const kDuplicatasExportadas[] = {"EX_EDOC_IMPRESSAO_DUPLICATA_TALBRISA",
                                             "EX_EDOC_IMPRESSAO_DUPLICATA_BROVENZA", "EX_IMPRESSAO_DUPLICATA_TALBRISA"};

// The preview form lives for this one call, released by its Owned on return. The report, and the
// pipeline it points to, belong to the caller and must outlive Execute.
void Visualiza(TF_eDoc& Console, platform::report::Report& Relatorio)
{
    const Owned<TF_Preview> preview(Create<TF_Preview>(&Console));
    preview->Execute(Relatorio);
}

// Previews the report over a query when the query has rows.
void VisualizaSeHouver(TF_eDoc& Console, Query& Dados, const std::function<void(TF_eDoc&, Report&)>& Monta)
{
    // Closing first makes the query run again with the parameter values set just before the call;
    // an open result would otherwise still be that of the previous print.
    Dados.Close();
    Dados.Open();
    if (Dados.IsEmpty())
        return;
    // Declared before the report because the report keeps a pointer to it: locals are destroyed in
    // reverse order, so the pipeline goes last.
    platform::report::DatasetPipeline registros(Dados);
    Report relatorio;
    relatorio.page = platform::report::PageSetup::A4();
    relatorio.data = &registros;
    Monta(Console, relatorio);
    Visualiza(Console, relatorio);
}

// A visible picture takes the logo once per console: later prints reuse the bytes read first.
void LogotipoUmaVez(TF_eDoc& Console, platform::report::Band& Banda, const std::string& Nome)
{
    // A reference into the band, so what is set here, or by CarregaLogotipo under the same name,
    // is seen by the printed element and can be read back below.
    platform::report::Element& imagem = Banda.Find(Nome);
    if (!imagem.visible)
        return;
    auto& lidos = RelatoriosEDoc::Do(Console).logotipos;
    // The key is the element's name, so ppImage3, ppImage7 and ppImage9 each have an entry of
    // their own. An empty entry also counts as read: the picture is hidden and the load is not
    // tried again for this console.
    if (const auto lido = lidos.find(Nome); lido != lidos.end()) {
        imagem.image_data = lido->second;
        imagem.visible = !lido->second.empty();
        return;
    }
    RelatoriosEDoc::CarregaLogotipo(Banda, Nome);
    // Stored even when the load left no bytes; the branch above relies on that to recognise a logo
    // already tried.
    lidos[Nome] = imagem.image_data;
}

// The report events that load the company logo when the report starts.
void ppRelatorioBeforePrint(TF_eDoc& Console, Report& r)
{
    LogotipoUmaVez(Console, r.title, "ppImage3");
}

// The name must equal the one MontaVoucher gives to Logotipo, since the picture is looked up by
// name in the title band.
void ppVoucherBeforePrint(TF_eDoc& Console, Report& r)
{
    LogotipoUmaVez(Console, r.title, "ppImage7");
}

// Looks in the detail band, not the title, because the pallet voucher repeats its logo on each
// copy.
void ValePalletBeforePrint(TF_eDoc& Console, Report& r)
{
    LogotipoUmaVez(Console, r.detail, "ppImage9");
}

// The company logo at the band's top left, loaded by the report's event.
void Logotipo(TF_eDoc& Console, Report& r, platform::report::Band& Banda, const char* Nome, double Altura,
              void (*Evento)(TF_eDoc&, Report&))
{
    // The picture is added under the same name that Evento looks up later. BeforePrint holds a
    // single handler, so a second call on one report would replace the first. The handler refers
    // to the console, which must outlive the report.
    Banda.Add(Nomeado(platform::report::Image(0, 0, 25, Altura), Nome));
    r.BeforePrint = [&Console, Evento](Report& Relatorio) { Evento(Console, Relatorio); };
}

// "VOUCHER": the credit of a return invoice to be taken on a next purchase.
void MontaVoucher(TF_eDoc& Console, Report& r)
{
    r.title.height = 14;
    Logotipo(Console, r, r.title, "ppImage7", 12, ppVoucherBeforePrint);
    r.title.Add(Rotulo(28, 0, 162, "VOUCHER", 14, true));
    r.column_header.height = 6;
    r.column_header.Add(Rotulo(0, 0, 25, "Voucher", 8, true));
    r.column_header.Add(Rotulo(28, 0, 40, "N.F. Devolução", 8, true));
    r.column_header.Add(Rotulo(70, 0, 15, "Série", 8, true));
    r.column_header.Add(Rotulo(88, 0, 35, "Valor", 8, true));
    r.column_header.Add(Rotulo(128, 0, 35, "N.F. Saída", 8, true));
    r.column_header.Add(Rotulo(166, 0, 20, "Série", 8, true));
    r.detail.height = 6;
    // Field names are the column names and aliases of QVoucher; VOUCHER, for example, is the alias
    // of the entry note's sequence number. Renaming one in MontaConsultasDocumentos means renaming
    // it here.
    r.detail.Add(Campo(0, 1, 25, "VOUCHER"));
    r.detail.Add(Campo(28, 1, 40, "NOTA_ENTRADA"));
    r.detail.Add(Campo(70, 1, 15, "SERIE_ENTRADA"));
    r.detail.Add(Campo(88, 1, 35, "VALOR_TOTAL", "#,0.00", platform::report::Align::Right));
    r.detail.Add(Campo(128, 1, 35, "NOTA_SAIDA"));
    r.detail.Add(Campo(166, 1, 20, "SERIE"));
}

// "Relação de Canhotos": the invoices whose signed stub has not come back in time.
void MontaCanhotosPendentes(TF_eDoc& Console, Report& r)
{
    // The title is 14 high to hold two lines of text beside the logo, the heading at 0 and the
    // explanation at 6.
    r.title.height = 14;
    Logotipo(Console, r, r.title, "ppImage3", 12, ppRelatorioBeforePrint);
    r.title.Add(Rotulo(28, 0, 162, "Relação de Canhotos", 12, true));
    r.title.Add(Rotulo(28, 6, 162, "Notas fiscais cujo canhoto assinado ainda não retornou", 8));
    r.column_header.height = 6;
    r.column_header.Add(Rotulo(0, 0, 70, "Cliente", 8, true));
    r.column_header.Add(Rotulo(72, 0, 22, "Nota", 8, true));
    r.column_header.Add(Rotulo(96, 0, 12, "Série", 8, true));
    r.column_header.Add(Rotulo(110, 0, 22, "Emissão", 8, true));
    r.column_header.Add(Rotulo(134, 0, 22, "Saída", 8, true));
    r.column_header.Add(Rotulo(158, 0, 30, "Representante", 8, true));
    r.detail.height = 5;
    r.detail.Add(Campo(0, 0, 70, "CLIENTE"));
    r.detail.Add(Campo(72, 0, 22, "NOTA_SAIDA"));
    r.detail.Add(Campo(96, 0, 12, "SERIE"));
    r.detail.Add(Campo(110, 0, 22, "DATA_EMISSAO", "dd/mm/yyyy"));
    r.detail.Add(Campo(134, 0, 22, "DATA_SAIDA", "dd/mm/yyyy"));
    // Empty for invoices without an order, because the second arm of the query returns NULL in
    // this column.
    r.detail.Add(Campo(158, 0, 30, "REPRESENTANTE"));
}

// "Vale Palete PBR": one copy per group of the four in the query.
void MontaValePallet(TF_eDoc& Console, Report& r)
{
    // VIA differs between consecutive rows of the query, so each row forms its own group, and
    // keep_together asks that a slip not be split between pages.
    platform::report::Group copia;
    copia.field = "VIA";
    copia.keep_together = true;
    r.groups.push_back(std::move(copia));
    platform::report::Band& d = r.detail;
    // The frame is 60 high, which leaves a gap of 2 before the next copy; four copies take 4 × 62
    // = 248.
    d.height = 62;
    d.Add(platform::report::Rectangle(0, 0, 190, 60, 0.2));
    // A height of 7 ends the logo above the first row of data at 9.
    Logotipo(Console, r, r.detail, "ppImage9", 7, ValePalletBeforePrint);
    d.Add(Rotulo(27, 1, 100, "Vale Palete PBR", 12, true));
    d.Add(Campo(130, 2, 58, "VIA", {}, platform::report::Align::Right));
    d.Add(Rotulo(2, 9, 22, "Empresa:", 8, true));
    d.Add(Campo(24, 9, 100, "EMPRESA"));
    d.Add(Rotulo(2, 14, 22, "Cliente:", 8, true));
    d.Add(Campo(24, 14, 100, "CLIENTE"));
    d.Add(Rotulo(2, 19, 22, "Transportadora:", 8, true));
    d.Add(Campo(24, 19, 100, "TRANSPORTADORA"));
    d.Add(Rotulo(130, 9, 22, "Romaneio:", 8, true));
    d.Add(Campo(152, 9, 36, "ROMANEIO"));
    d.Add(Rotulo(130, 14, 22, "Embarque:", 8, true));
    d.Add(Campo(152, 14, 36, "DATA_EMBARQUE", "dd/mm/yyyy"));
    d.Add(Rotulo(130, 19, 22, "Nota Fiscal:", 8, true));
    d.Add(Campo(152, 19, 36, "NOTA_SAIDA"));
    d.Add(Rotulo(2, 26, 40, "Quantidade de Paletes:", 8, true));
    d.Add(Campo(44, 26, 30, "QUANTIDADE_PALLET", "#,0"));
    // The text is a constant selected by the query, not typed here. The box runs from 32 to 40 and
    // the next one starts at 41, so a longer text needs both moved.
    platform::report::Element declaracao = platform::report::Memo(2, 32, 186, 8, {});
    declaracao.field = "DECLARACAO";
    declaracao.word_wrap = true;
    d.Add(declaracao);
    platform::report::Element compromisso = platform::report::Memo(2, 41, 186, 8, {});
    compromisso.field = "COMPROMISSO";
    compromisso.word_wrap = true;
    d.Add(compromisso);
    // Two signature lines, 2 to 82 and 108 to 188, both inside the frame of 190, with their
    // captions one unit below.
    d.Add(platform::report::Line(2, 56, 80, 0));
    d.Add(Rotulo(2, 57, 80, "Assinatura e Data", 6));
    d.Add(platform::report::Line(108, 56, 80, 0));
    d.Add(Rotulo(108, 57, 80, "Identificação do Recebedor", 6));
}

}

namespace U_eDoc_Documentos {

// How the configured duplicata layout prints: the slip form's report, an export, none, or refused.
enum class Duplicata { Padrao, Exportacao, Nenhuma, Recusada };

// Normalises the name itself, so " padrao " gives Padrao and blanks alone give Nenhuma. A name
// that is neither PADRAO nor in the export list gives Recusada, which makes the caller abort
// instead of printing nothing unnoticed.
Duplicata LayoutDuplicata(const std::string& Configurado)
{
    const std::string nome = platform::text::UpperCase(platform::text::Trim(Configurado));
    if (nome.empty())
        return Duplicata::Nenhuma;
    if (nome == "PADRAO")
        return Duplicata::Padrao;
    for (const char* exportada : kDuplicatasExportadas)
        if (nome == exportada)
            return Duplicata::Exportacao;
    return Duplicata::Recusada;
}

}

// The shipment type decides first: PM and PA go straight to the slips, and types other than SM do
// nothing. For SM the page in front chooses between the CT-e documents form and the documents of
// the notes.
void TF_eDoc::btnDocumentosClick(Component*)
{
    const std::string tipo = retornaTipoRemessa();
    if (tipo == "PM" || tipo == "PA")
        return gerarBoletosPlugBoleto();
    if (tipo != "SM")
        return;
    // The print panel of the 5860 installations has its own buttons.
    const bool painelImpressao = U_TALVO::LeConfiguracao("CODIGO_PAIS_EMPRESA").AsString() == "5860";
    // One function both disables and enables, so the controls switched off are the same ones
    // switched on again. The setting is captured by value and read once per click.
    const auto habilita = [this, painelImpressao](bool Habilitar) {
        if (painelImpressao)
            habilitaControlesImpressao(Habilitar, false);
        else
            habilitarBotoes(Habilitar, false);
    };
    habilita(false);
    // The destructor enables the controls on every way out, including an exception or the Abort of
    // a refused duplicata layout.
    struct Reabilita {
        std::function<void(bool)> habilita;
        ~Reabilita() { habilita(true); }
    } reabilita{habilita};
    if (abaCTeAtiva() || abaMDFeAtiva()) {
        // List 16 is emptied before it is filled, so the documents form does not meet ids left by
        // an earlier click.
        U_TALVO::LimpaClausulaIn(16);
        Query& ctes = selecionarCTe();
        for (ctes.First(); !ctes.Eof(); ctes.Next())
            U_TALVO::InsereClausulaIn(16, Variant(ctes.FieldByName("ID_CTE").AsFloat()));
        U_eDocImpressaoDocumentos::MostraDocumentosCTe(*this);
        return;
    }
    imprimirDocumentosNotas();
}

// The financial documents come first and outside the try blocks: an error or Abort there ends the
// action, and the id they return is needed by the pallet voucher. The two later prints have
// separate try blocks, so a failing stub list does not skip the voucher.
void TF_eDoc::imprimirDocumentosNotas()
{
    const double ultima = imprimirDocumentosFinanceiros();
    // The stub list and the pallet voucher never stop the action.
    try {
        imprimirCanhotosPendentes();
    } catch (const std::exception&) {
    }
    try {
        imprimirValePallet(ultima);
    } catch (const std::exception&) {
    }
}

// Duplicatas, slips and the return voucher; returns the selection's last note.
double TF_eDoc::imprimirDocumentosFinanceiros()
{
    Query& selecao = selecionarNFe();
    // Empties the three working lists on every exit, including the Abort raised by
    // imprimirDuplicatas, so no ids remain for a later print.
    struct Limpa {
        ~Limpa()
        {
            for (int chave : {7, 8, 9})
                U_TALVO::LimpaClausulaIn(chave);
        }
    } limpa;
    U_TALVO::LimpaClausulaIn(7);
    // A note of origin DE enters list 7 only when devolucaoEntradaBoleto accepts its company;
    // notes of other origins enter unconditionally.
    for (selecao.First(); !selecao.Eof(); selecao.Next())
        if (selecao.FieldByName("ORIGEM").AsString() != "DE" ||
            devolucaoEntradaBoleto(selecao.FieldByName("CODIGO_EMPRESA").AsVariant()))
            U_TALVO::InsereClausulaIn(7, Variant(selecao.FieldByName("ID_NOTA_FISCAL").AsFloat()));
    // Opened only after list 7 is complete, and closed first so that the result belongs to this
    // selection.
    Q_Documentos_Financeiros.Close();
    Q_Documentos_Financeiros.Open();
    U_TALVO::LimpaClausulaIn(8);
    U_TALVO::LimpaClausulaIn(9);
    bool duplicatas = false;
    bool boletos = false;
    // Splits the rows into two lists: DUPLICATA "S" goes to 8, the rest to 9. Rows S, N, S put two
    // numbers in list 8 and one in list 9 and set both flags, so both kinds are handled below.
    for (Q_Documentos_Financeiros.First(); !Q_Documentos_Financeiros.Eof(); Q_Documentos_Financeiros.Next()) {
        const bool duplicata = Q_Documentos_Financeiros.FieldByName("DUPLICATA").AsString() == "S";
        U_TALVO::InsereClausulaIn(duplicata ? 8 : 9,
                                  Variant(Q_Documentos_Financeiros.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat()));
        (duplicata ? duplicatas : boletos) = true;
    }
    // The loop ended past the last row; the company and origin given to the slip form are those of
    // the first row.
    Q_Documentos_Financeiros.First();
    const Owned<TF_eDocImpressaoBoleto> boleto(Create<TF_eDocImpressaoBoleto>(this));
    // Without rows both flags are false too, so the form left unconfigured is not used for
    // printing.
    if (!Q_Documentos_Financeiros.IsEmpty()) {
        boleto->Empresa = Q_Documentos_Financeiros.FieldByName("CODIGO_EMPRESA").AsFloat();
        boleto->SetEnviaBoletoApenasSeNaoExistir(false);
        if (Q_Documentos_Financeiros.FieldByName("ORIGEM").AsString() == "DE" &&
            devolucaoEntradaBoleto(Q_Documentos_Financeiros.FieldByName("CODIGO_EMPRESA").AsVariant()))
            boleto->NotaDevolucao = 1;
    }
    if (duplicatas)
        imprimirDuplicatas(*boleto);
    Query& autorizadas = selecionarNFe();
    verificaSelecaoAutorizada(autorizadas);
    // When no title is open the warning replaces the slips; when boletosHomologados says no they
    // are skipped without a message. Either way the voucher below still follows.
    if (boletos) {
        if (semTitulosEmAberto())
            MessageDlg("Os Títulos a Receber estão baixados! Para reimprimir os boletos precisa ser feito direto no "
                       "programa de Títulos a Receber.",
                       MsgDlgType::Warning, mbOK);
        else if (boletosHomologados())
            boleto->GerenciarGeracaoBoleto(opVisualizar, false, false);
    }
    // The vouchers are those of the selection's last note.
    autorizadas.Last();
    const double ultima = autorizadas.FieldByName("ID_NOTA_FISCAL").AsFloat();
    imprimirVoucher(ultima);
    return ultima;
}

// AddStrings appends, so this must run once per console and before the first print; a second run
// would double each statement. The parameter names here are the ones the print methods set.
void TF_eDoc::MontaConsultasDocumentos()
{
    // Lists returns settled with option C whose voucher has not been used; NVL counts a missing
    // mark as not used. A note with several such returns gives one row for each.
    QVoucher.SQL().AddStrings(
        {"SELECT NE.SEQUENCIAL_NOTA_ENTRADA VOUCHER, NE.NUMERO_NOTA NOTA_ENTRADA, NE.SERIE SERIE_ENTRADA,",
         "       NE.VALOR_TOTAL, NS.NOTA_SAIDA, NS.SERIE",
         "  FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV B",
         "  JOIN TALVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = B.SEQUENCIAL_NOTA_ENTRADA",
         "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = B.SEQUENCIAL_NOTA_SAIDA",
         " WHERE B.OPCAO_DEVOLUCAO = 'C'",
         "   AND NVL(NE.VOUCHER_UTILIZADO, 0) = 0",
         "   AND NS.ID_NOTA_FISCAL = :ID_NOTAFISCAL",
         " ORDER BY NE.SEQUENCIAL_NOTA_ENTRADA"});
    // Both arms share the stub conditions: invoices of an order with its representative, and
    // invoices without order that were not issued from one.
    const std::initializer_list<const char*> pendente = {
        "   AND NVL(NS.SITUACAO, ' ') <> 'C'",
        "   AND PV.IMPRIME_CANHOTO_PENDENTE_FAT = 1",
        "   AND NS.DATA_SAIDA <= TRUNC(SYSDATE) - NVL(PV.CANHOTO_PENDENTE_DIAS, 0)",
        "   AND NS.CODIGO_CLIENTE IN (SELECT PR.CODIGO_CLIENTE FROM TALVO_VEN.PEDIDO PR",
        "                              JOIN TALVO.CLAUSULA_IN CI ON CI.NUMERO = PR.SEQUENCIAL_ROMANEIO",
        "                             WHERE CI.CHAVE = 14)",
        "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_SAIDA_CANHOTO NC",
        "                    WHERE NC.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA",
        "                      AND NC.NUMERO_CANHOTO IS NOT NULL)"};
    // Both fragments are reused in the two arms below. An initializer_list only points to its
    // array, which lives as long as these locals, so the fragments must not be kept beyond this
    // function.
    const std::initializer_list<const char*> notas = {
        "  FROM TALVO_MAT.NOTA_SAIDA NS",
        "  JOIN TALVO.EMPRESAS_PERMITIDAS EP ON EP.CODIGO_EMPRESA = NS.CODIGO_EMPRESA",
        "  JOIN TALVO_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = NS.CODIGO_EMPRESA",
        "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE"};
    Q_Relatorio.SQL().AddStrings({"SELECT C.RAZAO_SOCIAL CLIENTE, NS.NOTA_SAIDA, NS.SERIE, NS.DATA_EMISSAO, NS.DATA_SAIDA,",
                                  "       RP.RAZAO_SOCIAL REPRESENTANTE"});
    Q_Relatorio.SQL().AddStrings(notas);
    // WHERE 1 = 1 is there because each condition in the shared fragment starts with AND.
    Q_Relatorio.SQL().AddStrings({"  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
                                  "  JOIN TALVO_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE",
                                  " WHERE 1 = 1"});
    // The waiting time comes from the company's parameters: with 10 days, an invoice that left 9
    // days ago is not listed yet and one that left 11 days ago is. A missing value counts as 0.
    // Customers are limited to those with orders in the shipments of list 14.
    Q_Relatorio.SQL().AddStrings(pendente);
    // UNION ALL cannot repeat an invoice: the first arm joins on the order number and the second
    // demands that it be null. Both arms must keep the same columns in the same order.
    Q_Relatorio.SQL().AddStrings({"UNION ALL",
                                  "SELECT C.RAZAO_SOCIAL CLIENTE, NS.NOTA_SAIDA, NS.SERIE, NS.DATA_EMISSAO, NS.DATA_SAIDA,",
                                  "       NULL REPRESENTANTE"});
    Q_Relatorio.SQL().AddStrings(notas);
    Q_Relatorio.SQL().AddStrings({" WHERE NS.SEQUENCIAL_PEDIDO IS NULL", "   AND NVL(NS.ORIGEM, ' ') <> 'A'"});
    Q_Relatorio.SQL().AddStrings(pendente);
    Q_Relatorio.SQL().Add(" ORDER BY CLIENTE, DATA_EMISSAO, NOTA_SAIDA");
    // The cross join turns each pallet control row into four copies, so two rows give eight slips,
    // ordered by control and then by copy. A note without pallet control gives nothing, while a
    // missing customer, shipment or carrier only leaves blanks. The shipment's carrier wins over
    // the note's.
    Q_ValePallet.SQL().AddStrings(
        {"SELECT V.VIA, C.RAZAO_SOCIAL CLIENTE, E.RAZAO_SOCIAL EMPRESA, T.RAZAO_SOCIAL TRANSPORTADORA,",
         "       R.SEQUENCIAL_ROMANEIO ROMANEIO, R.DATA_SAIDA DATA_EMBARQUE, NS.NOTA_SAIDA, CP.QUANTIDADE_PALLET,",
         "       'Declaramos ter recebido os paletes PBR acima, em bom estado de conservação, junto com as "
         "mercadorias da nota fiscal.' DECLARACAO,",
         "       'Comprometemo-nos a devolver a mesma quantidade de paletes PBR ou a pagar o seu valor.' COMPROMISSO",
         "  FROM TALVO_MAT.NOTA_SAIDA NS",
         "  JOIN TALVO_VEN.CONTROLE_PALLET CP ON CP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
         "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA",
         "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE",
         "  LEFT JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO",
         "  LEFT JOIN TALVO_VEN.TRANSPORTADORA T",
         "    ON T.SEQUENCIAL_TRANSPORTADORA = NVL(R.SEQUENCIAL_TRANSPORTADORA, NS.SEQUENCIAL_TRANSPORTADORA)",
         " CROSS JOIN (SELECT 1 ORDEM, '1º Via: Cliente' VIA FROM DUAL",
         "             UNION ALL SELECT 2, '2º Via: Cliente' FROM DUAL",
         "             UNION ALL SELECT 3, '1º Via: Transportadora' FROM DUAL",
         "             UNION ALL SELECT 4, '2º Via: Transportadora' FROM DUAL) V",
         " WHERE NS.ID_NOTA_FISCAL = :P_ID_NOTA_FISCAL",
         "   AND NVL(NS.SITUACAO, ' ') <> 'C'",
         " ORDER BY CP.ID_CONTROLE_PALLET, V.ORDEM"});
}

// The parameter is set before VisualizaSeHouver reopens the query; a note without an unused credit
// returns no rows and shows no preview.
void TF_eDoc::imprimirVoucher(double id_nota_fiscal)
{
    QVoucher.ParamByName("ID_NOTAFISCAL").SetValue(Variant(id_nota_fiscal));
    VisualizaSeHouver(*this, QVoucher, MontaVoucher);
}

// Takes no parameter: the query reads the shipment numbers stored under key 14, which must be
// there beforehand. With none, nothing is shown.
void TF_eDoc::imprimirCanhotosPendentes()
{
    VisualizaSeHouver(*this, Q_Relatorio, MontaCanhotosPendentes);
}

// Called with the last note when documents are printed and with the first one after a send. Errors
// are let through here; both callers swallow them.
void TF_eDoc::imprimirValePallet(double id_nota_fiscal)
{
    Q_ValePallet.ParamByName("P_ID_NOTA_FISCAL").SetValue(Variant(id_nota_fiscal));
    VisualizaSeHouver(*this, Q_ValePallet, MontaValePallet);
}

void TF_eDoc::imprimirDuplicatas(TF_eDocImpressaoBoleto& Boleto)
{
    const Variant configurado = U_TALVO::LeConfiguracao("IMPRIME_DUPLICATA");
    // A null setting is read as an empty name, hence no duplicata. The normalised name is kept
    // because the export call and the refusal message need it too.
    const std::string nome =
        platform::text::UpperCase(platform::text::Trim(configurado.IsNull() ? std::string() : configurado.AsString()));
    switch (U_eDoc_Documentos::LayoutDuplicata(nome)) {
    case U_eDoc_Documentos::Duplicata::Padrao:
        Boleto.Q_Duplicata.Close();
        Boleto.Q_Duplicata.Open();
        if (!Boleto.Q_Duplicata.IsEmpty())
            Visualiza(*this, Boleto.ppRpDuplicata);
        break;
    case U_eDoc_Documentos::Duplicata::Exportacao:
        // A failed export is reported and execution goes on, so the slips and the voucher can
        // still print.
        try {
            U_ImpressaoExportacoes::ExecutaExportacao(nome, &F_eDoc);
        } catch (const std::exception&) {
            MessageDlg("Não foi possível executar a impressão da(s) duplicata(s)!", MsgDlgType::Error, mbOK);
        }
        break;
    case U_eDoc_Documentos::Duplicata::Nenhuma:
        break;
    case U_eDoc_Documentos::Duplicata::Recusada:
        MessageDlg("Layout de Duplicata (" + nome +
                       ") não homologado para o eDoc! Verifique os parametros de configuração do sistema.",
                   MsgDlgType::Warning, mbOK);
        // Leaves the whole documents action, not just this step: the slips, voucher, stub list and
        // pallet voucher are skipped, while the guards of the callers still clean up.
        Abort();
    }
}

// The selection is checked before the hook, so an invalid selection is reported even where no
// certificate handler is installed.
void TF_eDoc::BtnCertificadosClick(Component*)
{
    Query& selecao = selecionarNFe();
    verificaSelecaoAutorizada(selecao);
    if (!MostraCertificadoEDoc)
        throw std::runtime_error("A impressão de certificados e guias não está disponível nesta instalação.");
    // The handler receives only the console, so the current row of the selection is what tells one
    // call from the next.
    for (selecao.First(); !selecao.Eof(); selecao.Next())
        MostraCertificadoEDoc(*this);
}

namespace {

// After a send, the pallet voucher of the first selected note; it never stops the send.
const bool kValePalletInstalado = [] {
    // Registered while the program starts, as a side effect of initialising the constant. The step
    // moves the selection's cursor to the first row, so code running after it cannot count on the
    // previous position.
    PassosEnvio().valePallet = [](TF_eDoc& Console, Query& Selecao) {
        Selecao.First();
        if (Selecao.IsEmpty())
            return;
        try {
            Console.imprimirValePallet(Selecao.FieldByName("ID_NOTA_FISCAL").AsFloat());
        } catch (const std::exception&) {
        }
    };
    return true;
}();

}
