// The header's lower tabs: what the tab change generates and refreshes, the identifying fields' lock, and the
// category's order groups with the requester panel.
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/text/Strings.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Anexos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Boletim.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Custo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Divergencias.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Documentos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Ordens.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Recepcao.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Tributacao.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

bool TF_Nota_Entrada_Detalhe_Novo::AbaAtiva(const TabSheet* Aba) const { return PageControl1->ActivePage() == Aba; }

// A header whose SITUACAO is "F" is left alone, neither saved nor put into edit. Any other header
// is saved and put back into edit, so the user goes on typing after a step that needed the row
// stored.
void TF_Nota_Entrada_Detalhe_Novo::GravaSeNaoFechada()
{
    if (MainTable->FieldByName("SITUACAO").AsString() == "F")
        return;
    EditaCabecalho();
    Grava();
    MainTable->Edit();
}

// A generator of the invoice's rows, committed on its own.
void TF_Nota_Entrada_Detalhe_Novo::ExecutaGeracao(const char* Bloco)
{
    // Commit is the last step, so an exception raised by the block leaves this method before
    // anything is committed.
    platform::db::Transaction transacao(MainTable->GetDatabase());
    Query q(nullptr, "", "Data_Base");
    // A procedure name cannot be a bind parameter, so Bloco is joined into the text and just the
    // invoice key is bound. Callers pass fixed literals; do not pass user input here.
    q.SQL().Add(std::string("BEGIN ") + Bloco + "(:sequencial_nota); END;");
    q.ParamByName("sequencial_nota").SetValue(MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    q.ExecSQL();
    transacao.Commit();
}

// Generates in the database without touching Q_Item_Entrada. A caller that shows the items must
// call AbreItens afterwards to see the new rows, as PageControl1Change does.
void TF_Nota_Entrada_Detalhe_Novo::GeraItensOrdemCompra()
{
    ExecutaGeracao("TALVO_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA");
}

// Each page lists its own datasets when it is shown; the tab change then generates what the invoice lacks and
// applies what every page shares.
void TF_Nota_Entrada_Detalhe_Novo::PageControl1Change(Component*)
{
    Q_VerificaNotasReferenciadas.Close();
    Q_VerificaNotasReferenciadas.ParamByName("sequencial_nota_entrada")
        .SetValue(MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    Q_VerificaNotasReferenciadas.Open();
    if (AbaAtiva(TabSheetItens)) {
        AbreItens();
        // The list must be empty before generation starts, so coming back to a filled tab does not
        // generate again. The header is saved first because the block gets nothing but the invoice
        // key and works from what is stored.
        if (Q_Item_Entrada.IsEmpty() && GERAR_ITEM_ENTRADA == 1) {
            GravaSeNaoFechada();
            GeraItensOrdemCompra();
            AbreItens();
        }
        cbCampoPesq->SetItemIndex(0);
        edtPesq->SetText("");
        if (Showing() && TabSheetItens->Enabled && edtPesq->CanFocus())
            edtPesq->SetFocus();
        U_Nota_Entrada_Detalhe_Novo::Coluna(*view_ItensEntrada, "NOTA_REMESSA").Visible =
            vRealizaApontamentoRetornoNotaRemessa == 1;
    }
    auto& recepcao = *Divergencias->Recepcao;
    recepcao.view_RecepcaoFisica->GetColumnByFieldName("DESCRICAO_MATERIAL")->Width = v_larguracoluna;
    // This opens the items and the payables when they are closed. The payables test further down
    // counts on it, since a closed dataset would read there as an invoice without payables.
    habilitaDesabilitaCampos();
    recepcao.AplicaLayoutBoletim(solicita_boletim_ocorrencia == 1 && AbaAtiva(Divergencias->TabSheetConferencia),
                                 v_larguracoluna);
    const bool financeiro = AbaAtiva(Financeiro->TabSheetCusto);
    if (financeiro) {
        GravaSeNaoFechada();
        // DistribuicaoVigente compares the entry date with the configured Data_Sistema_Custo_NE to
        // decide whether the cost is generated. The distribution opens after that, so it reads
        // rows just generated.
        if (U_Nota_Entrada_Detalhe_Novo::DistribuicaoVigente(U_TALVO::LeConfiguracao("Data_Sistema_Custo_NE"),
                                                             MainTable->FieldByName("DATA_ENTRADA").AsVariant()))
            ExecutaGeracao("talvo_mat.pkg_nota_entrada_custo.Gera_Custo_Nota_Frete");
        Financeiro->Distribuicao->AbreDistribuicao();
    }
    AtualizaBotoesTributacao();
    // Replaces the lock that habilitaDesabilitaCampos has just put on the entry date. With items
    // but no payables that method disabled the field, and here auxT == 0 enables it again; with
    // one payable it stays disabled and read-only.
    if (auxT == 0) {
        const bool comTitulos = Financeiro->Q_Titulo_Pagar.Active() && !Financeiro->Q_Titulo_Pagar.IsEmpty();
        DBDateEdit1->Enabled = !comTitulos;
        DBDateEdit1->ReadOnly = comTitulos;
    }
    ativaDesativaTela(U_Nota_Entrada_Detalhe_Novo::Aberta(MainTable->FieldByName("SITUACAO").AsString()));
    Tributacao->pnBotoesTributacao->Visible = false;
    if (financeiro) {
        // Runs after ativaDesativaTela so that the payables page sets its own buttons last.
        Financeiro->AbreTitulos();
        Financeiro->controlaBotoesTitulosPagar();
    }
    // The editing switch above freed every attachment button; only the invoice's own files may change.
    if (AbaAtiva(Anexos->TabAnexos) && U_Nota_Entrada_Detalhe_Novo::Aberta(MainTable->FieldByName("SITUACAO").AsString()))
        Anexos->Q_NotaEntradaAnexosAfterScroll(Anexos->Q_NotaEntradaAnexos);
    Divergencias->verificaWorkflow();
}

// Generated tax rows are kept while the items tab exists; without it every row may go and the items follow.
void TF_Nota_Entrada_Detalhe_Novo::AtualizaBotoesTributacao()
{
    const bool comLinhas = Tributacao->Q_Grid_Tributacao.Active() && !Tributacao->Q_Grid_Tributacao.IsEmpty();
    if (TabSheetItens->TabVisible) {
        if (comLinhas)
            Tributacao->ds_grid_tributacaoDataChange();
        return;
    }
    Tributacao->b_exclui_tributacao->Enabled = true;
    Tributacao->ExcluiTributacao->Enabled = true;
    // With the items tab hidden, existing tax rows make the items generate, and the return leaves
    // the two add controls as they were. Those are enabled here when there are no tax rows.
    if (comLinhas) {
        GeraItensOrdemCompra();
        return;
    }
    Tributacao->b_adiciona_tributacao->Enabled = true;
    Tributacao->AdicionaTributacao->Enabled = true;
}

// Locks the fields that identify the invoice once it has an item or a payable, opening both lists
// first if needed. One row in either list is enough.
void TF_Nota_Entrada_Detalhe_Novo::habilitaDesabilitaCampos()
{
    if (!Q_Item_Entrada.Active())
        AbreItens();
    if (!Financeiro->Q_Titulo_Pagar.Active())
        Financeiro->AbreTitulos();
    const bool bloqueia = !Q_Item_Entrada.IsEmpty() || !Financeiro->Q_Titulo_Pagar.IsEmpty();
    for (DBEdit* campo : {DBEdit25, DBEdit30, DBEdit1, DBEdtCNPJPessoa, DBEdit31, DBEdit2, DBEdit3, DBDateEdit1,
                          dbDataEmissao})
        campo->Enabled = !bloqueia;
    // DBEdit4 also follows DBEdit28: with no items and no payables it still stays disabled while
    // DBEdit28 is.
    DBEdit4->Enabled = !bloqueia && DBEdit28->Enabled;
    // GuardaData can leave either date read-only when it is entered, so ReadOnly is set again here
    // by the same rule as Enabled.
    DBDateEdit1->ReadOnly = bloqueia;
    dbDataEmissao->ReadOnly = bloqueia;
}

// The first matching rule shows its group; a livestock order hides the bulletin and purchase-order groups.
void TF_Nota_Entrada_Detalhe_Novo::AplicaGruposOrdem(const Variant& Categoria)
{
    // NVL turns missing flags into 0, but OBRIGATORIO_ORDEM_COMPRA stays null on purpose: a null
    // there keeps the current obriga_ordem_compra. If no category row is found, the flags below
    // all keep their earlier values.
    const auto flags = U_TALVO::RetornaRegistro(
        "TALVO_MAT.CATEGORIA_NOTA_ENTRADA",
        "NVL(SOLICITAR_BOLETIM_OCORRENCIA, 0) BOLETIM, NVL(EXIGE_ORDEM_ABASTECIMENTO, 0) ABASTECIMENTO, "
        "NVL(CONTRATO_DESPESA, 0) CONTRATO, NVL(EXIGE_ORDEM_COMPRA_ANIMAIS, 0) ANIMAIS, OBRIGATORIO_ORDEM_COMPRA",
        "SEQUENCIAL_CATEGORIA_ENTRADA", "", Categoria);
    if (flags) {
        const auto flag = [&](const char* nome) { return flags->ParamByName(nome).AsInteger() == 1; };
        solicita_boletim_ocorrencia = flag("BOLETIM") ? 1 : 0;
        solicitarBoletimOcorrencia(flags->ParamByName("BOLETIM").AsFloat());
        // BOLETIM outranks ABASTECIMENTO, which outranks CONTRATO. With BOLETIM and ABASTECIMENTO
        // both 1, exige_ordem_abastecimento becomes 0 and contrato_despesa is not touched.
        exige_ordem_abastecimento = !flag("BOLETIM") && flag("ABASTECIMENTO") ? 1 : 0;
        if (!flag("BOLETIM") && !flag("ABASTECIMENTO")) {
            contrato_despesa = flag("CONTRATO") ? 1 : 0;
            Financeiro->grbContratoDespesas->Visible = contrato_despesa == 1;
            if (contrato_despesa == 1)
                Financeiro->Ordens->gbCartaFrete->Visible = false;
        }
        GroupBox1->Visible = !flag("BOLETIM") && !flag("ABASTECIMENTO") && !flag("CONTRATO") && !flag("ANIMAIS");
        // Cleared after BOLETIM has ranked the groups. With BOLETIM and ANIMAIS both 1,
        // solicita_boletim_ocorrencia ends at 0, and ExibeGrupoBoletim below needs that final
        // value for its buttons.
        if (flag("ANIMAIS"))
            solicita_boletim_ocorrencia = 0;
        const Variant obrigatorio = flags->ParamByName("OBRIGATORIO_ORDEM_COMPRA").Value();
        if (!obrigatorio.IsNull())
            obriga_ordem_compra = obrigatorio.AsInteger();
    }
    pnTopoEsquerdo->Height = kAlturaCabecalho + (Financeiro->grbContratoDespesas->Visible ? kAlturaContrato : 0);
    Documentos->Complemento->ExibeGrupoBoletim();
    // MAX over no rows gives null, which is read as no workflow.
    const Variant workflow =
        U_TALVO::PrimeiroValor({"SELECT MAX(NVL(ATIVO, 0)) FROM TALVO_GER.GRUPO_WORKFLOW WHERE ID_TABELA_BASE = 1"});
    utiliza_workflow = workflow.IsNull() ? 0 : workflow.AsInteger();
    panel_Solicitante->Visible = utiliza_workflow == 1 && obriga_ordem_compra == 0 && contrato_despesa == 0;
    auto& ordens = *Financeiro->Ordens;
    ordens.Q_Ordem_Compra_Entregue.Close();
    ordens.Q_Ordem_Compra_Entregue.ParamByName("SEQUENCIAL_NOTA_ENTRADA")
        .SetValue(MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    ordens.Q_Ordem_Compra_Entregue.Open();
}
