/*
 * Prints selected notes through layouts stored in the database, and cancels notes already issued.
 * For printing, the selection is checked and confirmed, then each note gets a fresh report, its
 * header and item queries, the template of its category and finally a new situation.
 * MontaConsultasLayout has to run before the first print, because it supplies the SQL and the
 * event that ties items to their header. The situation column links the two halves: printing
 * accepts 'D' and leaves 'A', and CancelarNotaImpressa accepts only 'A'. Both runs use scope
 * guards, so ticks or buttons are restored on early returns as well.
 */
#include "edoc/U_eDoc.h"

#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "edoc/U_LayoutNotaFiscal.h"
#include "edoc/U_eDocValidaNumeroNota.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Template.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

// The header and items a stored layout prints, as the layout list's editor reads them.
void TF_eDoc::MontaConsultasLayout()
{
    // The left joins keep the header row when the customer, order, dispatch or carrier is missing.
    // Category and payment terms come from the note first and from its order only when the note
    // has none. Totals leave here as text, with separators taken from the session: 1234.5 prints
    // as 1.234,50 under a comma-decimal setting. The mask has nine integer digits, and a larger
    // value comes back as # signs.
    Q_NotaFiscal.SQL().SetStrings({
        "SELECT NF.ID_NOTA_FISCAL, NS.NOTA_SAIDA NUMERO_DOCUMENTO, NS.SERIE, NS.ESPECIE,",
        "       TO_CHAR(NS.DATA_EMISSAO, 'DD/MM/YYYY') DATA_EMISSAO, TO_CHAR(NS.DATA_SAIDA, 'DD/MM/YYYY') DATA_SAIDA,",
        "       C.CODIGO_CLIENTE, C.RAZAO_SOCIAL NOME_CLIENTE, TALVO.FORMATA_CNPJ(C.CGC) CNPJ_CLIENTE,",
        "       TALVO.FORMATA_RG_INSCRICAO(C.INSCRICAO_ESTADUAL, C.TIPO_PESSOA, C.UF) INSCRICAO_ESTADUAL,",
        "       C.ENDERECO || ', ' || C.NUMERO ENDERECO, C.BAIRRO, C.CIDADE, C.UF, C.CEP, C.FONE,",
        "       TO_CHAR(NS.TOTAL_PRODUTOS, 'FM999G999G990D00') TOTAL_PRODUTOS,",
        "       TO_CHAR(NS.VALOR_TOTAL, 'FM999G999G990D00') VALOR_TOTAL,",
        "       TALVO.EXTENSO(NS.VALOR_TOTAL) VALOR_EXTENSO, NS.PESO_BRUTO, NS.PESO_LIQUIDO, NS.QUANTIDADE_VOLUMES,",
        "       NS.ESPECIE_VOLUMES, NS.OBSERVACOES_CORPO OBSERVACOES,",
        "       NVL(CP.ID_LAYOUT_NOTA_FISCAL, 0) ID_LAYOUT_NOTA_FISCAL, CP.DESCRICAO DESC_CATEGORIA,",
        "       CD.DESCRICAO CONDICAO_PAGAMENTO, TO_CHAR(R.DATA_SAIDA, 'DD/MM/YYYY') DATA_SAIDA_ROMANEIO,",
        "       R.PLACA_VEICULO, R.UF_PLACA, T.RAZAO_SOCIAL TRANSPORTADORA, M.NOME MOTORISTA",
        "  FROM TALVO_NFE.NOTA_FISCAL NF",
        "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL",
        "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE",
        "  LEFT JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
        "  LEFT JOIN TALVO_VEN.CATEGORIA_PEDIDO CP",
        "    ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NVL(NS.SEQUENCIAL_CATEGORIA_PEDIDO, P.SEQUENCIAL_CATEGORIA_PEDIDO)",
        "  LEFT JOIN TALVO_VEN.CONDICAO_PAGAMENTO CD",
        "    ON CD.SEQUENCIAL_CONDICAO_PAGAMENTO = NVL(NS.SEQUENCIAL_CONDICAO_PAGAMENTO, P.SEQUENCIAL_CONDICAO_PAGAMENTO)",
        "  LEFT JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO",
        "  LEFT JOIN TALVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = NS.SEQUENCIAL_TRANSPORTADORA",
        "  LEFT JOIN TALVO_FRO.MOTORISTA M ON M.CODIGO_MOTORISTA = R.CODIGO_MOTORISTA",
        " WHERE NF.ID_NOTA_FISCAL = :id_nota_fiscal"});
    // Unlike the header totals, these amounts stay numeric. The line total is rounded per item, so
    // 3 units at 1.335 give 4.005 and then 4.01. Ordering by item id keeps the lines in the same
    // sequence on every print.
    Q_ItemNota.SQL().SetStrings({
        "SELECT I.ID_ITEM_SAIDA_PRODUTO, I.CODIGO_PRODUTO, PR.DESCRICAO_FATURAMENTO DESCRICAO,",
        "       I.CODIGO_UNIDADE_MEDIDA UNIDADE, I.QUANTIDADE, I.PESO, I.VALOR_UNITARIO,",
        "       ROUND(I.QUANTIDADE * I.VALOR_UNITARIO, 2) VALOR_TOTAL, I.CODIGO_NATUREZA_OPERACAO CFOP,",
        "       I.SITUACAO_TRIBUTARIA_ICMS CST, I.ALIQUOTA_ICMS_NFE ALIQUOTA_ICMS, I.VALOR_ICMS_NFE VALOR_ICMS",
        "  FROM TALVO_MAT.NOTA_SAIDA NS",
        "  JOIN TALVO_VEN.ITEM_SAIDA_PRODUTO I ON I.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA",
        "  LEFT JOIN TALVO_VEN.PRODUTO PR ON PR.CODIGO_PRODUTO = I.CODIGO_PRODUTO",
        " WHERE NS.ID_NOTA_FISCAL = :id_nota_fiscal",
        " ORDER BY I.ID_ITEM_SAIDA_PRODUTO"});
    // PrepararFontesNota opens only the header and relies on this handler to load the items.
    Q_NotaFiscal.AfterScroll = [this](platform::db::Dataset& d) { Q_NotaFiscalAfterScroll(d); };
    ppQ_Reports.SQL().SetStrings(
        {"SELECT * FROM TALVO_FIS.LAYOUT_NOTA_FISCAL WHERE ID_LAYOUT_NOTA_FISCAL = :ID_LAYOUT_NOTA_FISCAL"});
}

void TF_eDoc::Q_NotaFiscalAfterScroll(platform::db::Dataset& DataSet)
{
    // The query is closed before its parameter changes, so the reopened set holds the items of the
    // current header and not those of the note before.
    Q_ItemNota.Close();
    Q_ItemNota.ParamByName("id_nota_fiscal").SetValue(DataSet.FieldByName("ID_NOTA_FISCAL").AsVariant());
    Q_ItemNota.Open();
}

// Both cancel buttons share one path; the 0 or 1 they pass only ends up in vImprimeCancelamento.
void TF_eDoc::BtnCancelaIntegralClick(Component*)
{
    cancelarImpressao(0);
}

void TF_eDoc::BtnCancelaFormularioClick(Component*)
{
    cancelarImpressao(1);
}

void TF_eDoc::btnImprimeNotaClick(Component*)
{
    ImprimirNotasLayout(selecionarNFe());
}

// Works on Q_NFeSelecionada and on the ids stored in CLAUSULA_IN under key 1, so both must be
// filled before the call. Fifty notes pass and fifty-one are refused at once. An empty selection
// still goes on to the situation check, with the result already false.
bool TF_eDoc::ValidarSelecaoImpressao()
{
    bool resultado = true;
    if (Q_NFeSelecionada.IsEmpty()) {
        MessageDlg("Atenção! Selecione uma nota para prosseguir! ", MsgDlgType::Warning, mbOK);
        resultado = false;
    }
    if (Q_NFeSelecionada.RecordCount() > 50) {
        MessageDlg("Atenção! Envio não permitido, selecione no máximo 50 Notas", MsgDlgType::Warning, mbOK);
        return false;
    }
    // NVL turns a missing situation into a blank, which counts as different from 'D'. Without it
    // the comparison with NULL would be unknown and such a note would slip through uncounted.
    const Variant fora = U_TALVO::PrimeiroValor(
        {"SELECT COUNT(*) FROM TALVO.CLAUSULA_IN CI", "  JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = CI.NUMERO",
         " WHERE CI.CHAVE = 1 AND NVL(NF.SITUACAO, ' ') <> 'D'"});
    if (fora.AsInteger() > 0) {
        MessageDlg("Atenção! Somente é permitido imprimir Notas em Digitação!", MsgDlgType::Warning, mbOK);
        resultado = false;
    }
    return resultado;
}

void TF_eDoc::AtribuiPropriedadesImpressora()
{
    // The form is created just to reach SetCustomForm and is never shown.
    const Owned<TF_LayoutNotaFiscal> layouts(Create<TF_LayoutNotaFiscal>(this));
    layouts->SetCustomForm("Custom", 18, 18);
}

// Gives an empty string when the preferences query is closed or the field is blank; callers take
// that as leaving the report's printer alone.
std::string TF_eDoc::impressoraPreferida()
{
    return platform::text::Trim(
        Q_UsuarioPreferencias.Active() ? Q_UsuarioPreferencias.FieldByName("IMPRESSORA").AsString() : std::string());
}

void TF_eDoc::CriaNovoReport()
{
    CurrentReport = std::make_shared<platform::report::Report>();
    if (!impressoraPreferida().empty())
        CurrentReport->printer = impressoraPreferida();
}

void TF_eDoc::RemoverFontesNota()
{
    fontesNota_.clear();
}

// Call RemoverFontesNota first, since the two sources are appended and FonteNota returns the first
// match by name. The names are the keys under which a stored template finds its data, so renaming
// one here detaches the layouts that use it.
void TF_eDoc::PrepararFontesNota(double id_nota_fiscal)
{
    Q_NotaFiscal.Close();
    Q_NotaFiscal.ParamByName("id_nota_fiscal").SetValue(Variant(id_nota_fiscal));
    Q_NotaFiscal.Open();
    fontesNota_.emplace_back("RBpp_NotaFiscal", std::make_shared<platform::report::DatasetPipeline>(Q_NotaFiscal));
    fontesNota_.emplace_back("RBpp_ItemNota", std::make_shared<platform::report::DatasetPipeline>(Q_ItemNota));
}

// The list keeps ownership: the returned pointer is good only until RemoverFontesNota clears it.
// An unknown name gives null.
platform::report::DataPipeline* TF_eDoc::FonteNota(const std::string& Nome)
{
    for (const auto& [nome, fonte] : fontesNota_)
        if (nome == Nome)
            return fonte.get();
    return nullptr;
}

// The block commits by itself, so the change stands even if a later note fails. It also takes the
// note out of 'D', and ValidarSelecaoImpressao will then refuse to print it again.
void TF_eDoc::SetarNotaImpressa(double id_nota_fiscal)
{
    ExecutaBloco({"BEGIN",
                  "  UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = :id_nota_fiscal;",
                  "  COMMIT;",
                  "END;"},
                 {{"id_nota_fiscal", Variant(id_nota_fiscal)}}, "Problemas ao setar a situação da Nota para Impressa! ");
}

// The notes are ticked again in the list, whatever became of the run.
void TF_eDoc::MarcarSelecionadas(Query& Notas)
{
    // With no current list, or with the selection closed, there is nothing to match and the ticks
    // stay as they are.
    Query* lista = consultaAtual();
    if (!lista || !Notas.Active())
        return;
    // The ids are gathered before the list is walked, so the selection is read once and not again
    // for every list row.
    std::vector<double> ids;
    for (Notas.First(); !Notas.Eof(); Notas.Next())
        ids.push_back(Notas.FieldByName("ID_NOTA_FISCAL").AsFloat());
    // Controls are detached during the walk so the screen doesn't follow each row; the cursor ends
    // on the first row, not where the user left it.
    lista->DisableControls();
    for (lista->First(); !lista->Eof(); lista->Next())
        if (std::find(ids.begin(), ids.end(), lista->FieldByName("ID_NOTA_FISCAL").AsFloat()) != ids.end()) {
            lista->Edit();
            lista->FieldByName("SEL").SetValue(Variant(1));
            lista->Post();
        }
    lista->First();
    lista->EnableControls();
}

// Each note prints through the layout of its order category and is marked printed at once, so a
// run that stops keeps the notes printed before.
void TF_eDoc::ImprimirNotasLayout(Query& Notas)
{
    // The destructor does the ticking, so it also happens after a failed check, a declined
    // confirmation, a missing layout or an exception.
    struct Remarca {
        TF_eDoc& f;
        Query& notas;
        ~Remarca() { f.MarcarSelecionadas(notas); }
    } remarca{*this, Notas};
    if (!ValidarSelecaoImpressao())
        return;
    AtribuiPropriedadesImpressora();
    const Owned<TF_eDocValidaNumeroNota> confirmacao(Create<TF_eDocValidaNumeroNota>(this));
    Notas.First();
    // Only the first note's number is handed to the confirmation, however many are selected; any
    // answer but mrOk ends the run with nothing printed.
    confirmacao->v_numero_nota = Notas.FieldByName("NUMERO_DOCUMENTO").AsFloat();
    if (confirmacao->ShowModal() != mrOk)
        return;
    for (Notas.First(); !Notas.Eof(); Notas.Next()) {
        const double id = Notas.FieldByName("ID_NOTA_FISCAL").AsFloat();
        // The old report is replaced before its sources are dropped, because a loaded template
        // works with plain pointers into that list.
        CriaNovoReport();
        RemoverFontesNota();
        PrepararFontesNota(id);
        const Variant layout = Q_NotaFiscal.FieldByName("ID_LAYOUT_NOTA_FISCAL").AsVariant();
        ppQ_Reports.Close();
        ppQ_Reports.ParamByName("ID_LAYOUT_NOTA_FISCAL").SetValue(layout);
        ppQ_Reports.Open();
        // Zero comes from the NVL in the header query, when no category or no layout is set. A
        // positive id can still lack a row in the layout table, hence the IsEmpty test. Either
        // case stops the whole run, not just this note.
        if (layout.IsNull() || layout.AsFloat() <= 0 || ppQ_Reports.IsEmpty()) {
            MessageDlg("Layout não cadastrado na Categoria " + Q_NotaFiscal.FieldByName("DESC_CATEGORIA").AsString() +
                           "! Por favor, verifique!",
                       MsgDlgType::Error, mbOK);
            return;
        }
        platform::report::LoadTemplate(*CurrentReport, ppQ_Reports.FieldByName("LAYOUT").AsString(),
                                       [this](const std::string& nome) { return FonteNota(nome); });
        // The user's printer wins over the one the layout was designed for.
        if (!impressoraPreferida().empty())
            CurrentReport->printer = impressoraPreferida();
        CurrentReport->Print();
        // Marked only after Print returns, so a note whose printing throws keeps its situation.
        SetarNotaImpressa(id);
    }
}

// The second flag matters only while the first is false: (false, true) leaves the two Py buttons
// usable and both cancel buttons off. The form-cancel button also needs the Romaneio tab to be
// active at the moment of the call.
void TF_eDoc::habilitaControlesImpressao(bool habilitar, bool habilitarCasoException)
{
    BtnCancelaIntegral->Enabled = habilitar;
    btnDocumentosPy->Enabled = habilitar || habilitarCasoException;
    btnComprovantePy->Enabled = habilitar || habilitarCasoException;
    BtnCancelaFormulario->Enabled = habilitar && PageControl1->ActivePage() == TabSheetRomaneio;
}

void TF_eDoc::cancelarImpressao(int pImprime)
{
    // Re-enables the buttons on every way out, including a "no" to the question and a rethrown
    // abort.
    struct Reabilita {
        TF_eDoc& f;
        ~Reabilita() { f.habilitaControlesImpressao(true, false); }
    } reabilita{*this};
    Query& selecao = selecionarNFe();
    try {
        verificaSelecaoCancelamento(selecao);
        if (MessageDlg("Deseja realmente Cancelar esta(s) Nota(s)?", MsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
            return;
        // Set before gerenciaCancelamento runs, and only once the user has agreed, so a refusal
        // leaves the previous value in place.
        vImprimeCancelamento = pImprime;
        habilitaControlesImpressao(false, false);
        gerenciaCancelamento(selecao);
        if (cancelamento_.cancelamento_nota && TabSheetNFe->TabVisible) {
            GroupCancelamento->Visible = true;
            PnlProtocolo->Visible = false;
            GroupCancelamento->Height = 50;
        }
    } catch (const EAbort&) {
        // An abort passes through without a log entry or new ticks; this handler has to stay ahead
        // of the general one, which swallows the error after logging it.
        throw;
    } catch (const std::exception& e) {
        MarcarSelecionadas(selecao);
        exibirLog("", clRed);
        exibirLog(e.what(), clRed);
    }
}

void TF_eDoc::CancelarNotaImpressa(double id_nota_fiscal)
{
    // Reopened on each call so the situation is judged on what the database holds now, not on what
    // the list shows.
    Q_cancelamento.Close();
    Q_cancelamento.ParamByName("id_nota_fiscal").SetValue(Variant(id_nota_fiscal));
    Q_cancelamento.Open();
    if (Q_cancelamento.FieldByName("SITUACAO").AsString() != "A") {
        MessageDlg("Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na situação \"Impressa\"!",
                   MsgDlgType::Warning, mbOK);
        return;
    }
    mensagemCancelamento.clear();
    // Without this flag the method ends quietly, before a transaction is opened.
    if (!cancelamento_.cancelamento_nota)
        return;
    platform::db::Transaction transacao(*platform::db::Database::Find("Data_Base"));
    try {
        CancelarNotaFiscal(id_nota_fiscal, Q_cancelamento.FieldByName("DATA_CANCELAMENTO_NFE").AsVariant());
        // Reached only when the database step returned normally; an exception skips the commit.
        transacao.Commit();
    } catch (const std::exception& e) {
        // The configured country decides only whether the dialog appears; the error goes on to the
        // caller in both cases.
        if (U_TALVO::LeConfiguracao("CODIGO_PAIS_EMPRESA").AsString() != "5860")
            MessageDlg("Ocorreu um erro durante o cancelamento da Nota.\rVerifique a mensagem destacada em vermelho no "
                       "campo \"\"Progresso\"\" !",
                       MsgDlgType::Error, mbOK);
        throw std::runtime_error(e.what());
    }
}

// The printed note's cancellation is the same database step as the electronic one's.
void TF_eDoc::CancelarNotaFiscal(double id_nota_fiscal, const Variant& data_cancelamento)
{
    cancelarNFeBanco(id_nota_fiscal, data_cancelamento);
}
