/*
 * Lists the current company's occurrence reports marked to be billed again and opens the order
 * list for the chosen one. The grid's row drives a second, single-row query that holds the
 * report's pending mark and stays in edit while the order list is open. Other methods find or
 * create the manifest for a report, tie an order to both, and undo such an order. Creating a
 * manifest needs PedidoCabecalho set beforehand, as company, region and exit date come from it.
 * The linking and undoing blocks commit by themselves.
 */
#include "sales/U_BoletimOcorrenciaRefaturamento.h"

#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedido.h"
#include "sales/U_DigitacaoPedidoControles.h"
#include "sales/U_DigitacaoPedidoSQL.h"

#include <stdexcept>

using namespace platform::ui;
using platform::db::DatasetState;
using platform::text::Variant;
using U_DigitacaoPedidoControles::Cria;
using U_DigitacaoPedidoSQL::Executa;

platform::ui::ComponentRef<TF_BoletimOcorrenciaRefaturamento> F_BoletimOcorrenciaRefaturamento;

namespace U_BoletimOcorrenciaRefaturamento {

// Puts a space after the third character of a seven-character plate: "ABC1234" becomes "ABC 1234".
// Null or any other length comes back as it was, untrimmed, so a plate already spaced (eight
// characters) is not split again.
Variant FormataPlaca(const Variant& Placa)
{
    if (Placa.IsNull())
        return Placa;
    const std::string placa = platform::text::Trim(Placa.AsString());
    if (placa.size() != 7)
        return Placa;
    return Variant(placa.substr(0, 3) + " " + placa.substr(3));
}

}

namespace {

// The prefix of the routine that failed, a carriage return and the reason.
[[noreturn]] void Relanca(const std::string& Prefixo, const std::exception& Erro)
{
    throw std::runtime_error(Prefixo + "\r" + Erro.what());
}

// A box holding only spaces counts as empty and gives null.
Variant TextoOuNulo(const Edit* Caixa)
{
    const std::string texto = platform::text::Trim(Caixa->Text());
    return texto.empty() ? Variant::Null() : Variant(texto);
}

// An empty box is a valid null, but text that is not a number throws, so it is never silently
// dropped.
Variant NumeroOuNulo(const Edit* Caixa)
{
    const std::string texto = platform::text::Trim(Caixa->Text());
    if (texto.empty())
        return Variant::Null();
    double numero = 0;
    if (!platform::text::TryStrToFloat(texto, numero))
        throw std::runtime_error("'" + texto + "' não é um número válido.");
    return Variant(numero);
}

}

TF_BoletimOcorrenciaRefaturamento::TF_BoletimOcorrenciaRefaturamento(Component* AOwner, std::string AName)
    : TF_Single_Form5(AOwner, std::move(AName))
{
    Caption = "Boletins de Ocorrência - Refaturamento";
    Width = 760;
    Height = 460;
    // The reason is left joined, so reports without one are still listed; customer and entity must
    // exist. CODIGO_ENTIDADE is not a grid column but is needed by btnRefaturarClick.
    Q_Boletins.SQL().SetStrings({
        "SELECT B.ID_BOLETIM_OCORRENCIA_DEV, B.DATA, B.SEQUENCIAL_PEDIDO, B.CODIGO_CLIENTE, E.CODIGO_ENTIDADE, ",
        "       C.NOME_FANTASIA, M.DESCRICAO MOTIVO, B.OBSERVACAO ",
        "  FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV B ",
        "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = B.CODIGO_CLIENTE ",
        "  JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE ",
        "  LEFT JOIN TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA M ",
        "         ON M.CODIGO_MOTIVO_DEVOLUCAO_VENDA = B.CODIGO_MOTIVO_DEVOLUCAO_VENDA ",
        " WHERE NVL(B.REFATURAMENTO, 0) = 1 AND B.CODIGO_EMPRESA = :CODIGO_EMPRESA ",
        " ORDER BY B.ID_BOLETIM_OCORRENCIA_DEV DESC",
    });
    // Keeps the single-row header on the same report as the grid.
    Q_Boletins.AfterScroll = [this](platform::db::Dataset&) { AbreBoletim(); };
    // 'SIM' needs the report marked for billing again and no longer pending; a null pending mark
    // counts as 0, so it also gives 'SIM'. The alias DESC_RAFATURAMENTO is used with this spelling
    // by the text control and by atualizaSituacaoRefaturamento, so all must change together.
    Q_Boletim.SQL().SetStrings({
        "SELECT ID_BOLETIM_OCORRENCIA_DEV, NVL(PENDENTE_REFATURAMENTO, 0) PENDENTE_REFATURAMENTO, ",
        "       CASE WHEN NVL(REFATURAMENTO, 0) = 1 AND NVL(PENDENTE_REFATURAMENTO, 0) = 0 THEN 'SIM' ELSE 'NÃO' END ",
        "       DESC_RAFATURAMENTO ",
        "  FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV",
    });
    // The header only shows the report's pending mark: its edits are never written.
    Q_Boletim.SetCachedUpdates(true);

    grdBoletins = Cria<DBGrid>(this, "grdBoletins", this, 4, 36, 744, 230);
    grdBoletins->Columns = {{"ID_BOLETIM_OCORRENCIA_DEV", "Boletim", 70},
                            {"DATA", "Data", 80},
                            {"SEQUENCIAL_PEDIDO", "Pedido", 70},
                            {"CODIGO_CLIENTE", "Cliente", 60},
                            {"NOME_FANTASIA", "Nome", 160},
                            {"MOTIVO", "Motivo", 140},
                            {"OBSERVACAO", "Observação", 160}};
    for (Column& coluna : grdBoletins->Columns)
        coluna.ReadOnly = true;
    grdBoletins->SetDataSource(&DS_Boletins);
    Cria<Label>(this, "lblDescRefaturamento", this, 4, 274, 90, 14, "Refaturado:");
    txtDescRefaturamento = Cria<DBText>(this, "txtDescRefaturamento", this, 96, 274, 60, 14);
    txtDescRefaturamento->SetDataSource(&DS_Boletim);
    txtDescRefaturamento->SetDataField("DESC_RAFATURAMENTO");

    auto* veiculo = Cria<GroupBox>(this, "gbVeiculoReentrega", this, 4, 294, 744, 96, " Veículo da Reentrega ");
    // Each entry holds a reference to one of the form's pointers, so the assignment in the loop
    // below fills the member itself, although the table is const.
    const struct {
        Edit*& caixa;
        const char* nome;
        const char* titulo;
        int esquerda, topo, largura;
    } caixas[] = {
        {edtUfPlaca, "edtUfPlaca", "UF Placa", 8, 16, 50},
        {edtPlacaVeiculo, "edtPlacaVeiculo", "Placa Veículo", 66, 16, 90},
        {edtPlacaCarreta, "edtPlacaCarreta", "Placa Carreta", 164, 16, 90},
        {edtPlacaCarreta2, "edtPlacaCarreta2", "Placa Carreta 2", 262, 16, 90},
        {edtNumeroLacre, "edtNumeroLacre", "Número Lacre", 360, 16, 120},
        {edtTransportadora, "edtTransportadora", "Transportadora", 488, 16, 100},
        {edtVeiculo, "edtVeiculo", "Veículo", 596, 16, 80},
    };
    for (const auto& c : caixas) {
        Cria<Label>(this, std::string("lbl_") + c.nome, veiculo, c.esquerda, c.topo, c.largura, 14, c.titulo);
        c.caixa = Cria<Edit>(this, c.nome, veiculo, c.esquerda, c.topo + 16, c.largura, 21);
    }
    // Read only when an order is undone, so it can be changed up to that moment.
    ckbMantemPendente = Cria<CheckBox>(this, "ckbMantemPendente", veiculo, 8, 64, 320, 20,
                                       "Manter o boletim pendente ao desfazer um pedido");
    btnRefaturar = Cria<Button>(this, "btnRefaturar", this, 4, 398, 160, 25, "Refaturar");
    btnRefaturar->OnClick = [this](Component*) { btnRefaturarClick(); };
}

TF_BoletimOcorrenciaRefaturamento::~TF_BoletimOcorrenciaRefaturamento() { DestroyComponents(); }

void TF_BoletimOcorrenciaRefaturamento::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    Q_Boletins.Close();
    Q_Boletins.ParamByName("CODIGO_EMPRESA").SetValue(U_TALVO::EmpresaAtual());
    Q_Boletins.Open();
    // Called directly so that the header is opened for an empty list too, without relying on a
    // scroll event.
    AbreBoletim();
}

void TF_BoletimOcorrenciaRefaturamento::AbreBoletim()
{
    Q_Boletim.Close();
    // With no report the key is null, which matches no row: the header opens empty and
    // BoletimEscolhido returns 0.
    Q_Boletim.ParamByName("ID_BOLETIM_OCORRENCIA_DEV").SetValue(Q_Boletins.Active() && !Q_Boletins.IsEmpty()
                                                                    ? Q_Boletins.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").AsVariant()
                                                                    : Variant::Null());
    Q_Boletim.Open();
}

double TF_BoletimOcorrenciaRefaturamento::BoletimEscolhido() const
{
    return Q_Boletim.IsEmpty() ? 0 : Q_Boletim.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").AsFloat();
}

VeiculoReentrega TF_BoletimOcorrenciaRefaturamento::Veiculo() const
{
    // The values are positional, so their order must follow the fields of VeiculoReentrega and not
    // the order of the boxes on screen. The two numeric boxes can throw.
    return {TextoOuNulo(edtUfPlaca),      NumeroOuNulo(edtVeiculo),     TextoOuNulo(edtPlacaVeiculo),
            TextoOuNulo(edtPlacaCarreta), TextoOuNulo(edtPlacaCarreta2), TextoOuNulo(edtNumeroLacre),
            NumeroOuNulo(edtTransportadora)};
}

void TF_BoletimOcorrenciaRefaturamento::btnRefaturarClick()
{
    if (Q_Boletins.IsEmpty()) {
        MessageDlg("Nenhum boletim de ocorrência para refaturar.", MsgDlgType::Information, mbOK);
        return;
    }
    const Owned<TF_DigitacaoPedido> lista(Create<TF_DigitacaoPedido>(this));
    // The global points to a form owned by this function, so it is valid only until the guard
    // below clears it.
    F_DigitacaoPedido = lista.get();
    // Declared after the list and so destroyed before it: the global is cleared while the form
    // still exists, also on an exception. An edit in progress is cancelled before the cached
    // changes are dropped, and the reports are read again to show what the order list changed.
    struct Esquece {
        TF_BoletimOcorrenciaRefaturamento& tela;
        ~Esquece()
        {
            F_DigitacaoPedido = nullptr;
            tela.PedidoCabecalho = nullptr;
            if (tela.Q_Boletim.State() != DatasetState::Browse)
                tela.Q_Boletim.Cancel();
            tela.Q_Boletim.CancelUpdates();
            tela.Q_Boletins.Close();
            tela.Q_Boletins.Open();
        }
    } esquece{*this};
    lista->origem = "BO";
    // Despite the field's name, this takes the entity's code and not the CODIGO_CLIENTE shown in
    // the grid.
    lista->CODIGO_CLIENTE_REFATURAMENTO = Q_Boletins.FieldByName("CODIGO_ENTIDADE").AsFloat();
    // Put in edit before the list opens, because atualizaSituacaoRefaturamento writes to the
    // header only in an edit or insert state.
    Q_Boletim.Edit();
    lista->ShowModal();
}

double TF_BoletimOcorrenciaRefaturamento::buscaRomaneioRefaturamento(double Boletim)
{
    // Takes the report's earliest link whose order is not in state 'F' and has no exit invoice in
    // state 'C'. With none left, the caller gets 0 and creates a manifest.
    const Variant romaneio = U_TALVO::PrimeiroValor(
        {"SELECT BPR.SEQUENCIAL_ROMANEIO FROM TALVO_VEN.BOLETIM_PEDIDO_REFATURADO BPR ",
         " WHERE BPR.ID_BOLETIM_OCORRENCIA_DEV = :BOLETIM ",
         "   AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.PEDIDO P ",
         "                    WHERE P.SEQUENCIAL_PEDIDO = BPR.SEQUENCIAL_PEDIDO AND P.SITUACAO = 'F') ",
         "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_SAIDA N ",
         "                    WHERE N.SEQUENCIAL_PEDIDO = BPR.SEQUENCIAL_PEDIDO AND N.SITUACAO = 'C') ",
         " ORDER BY BPR.ID_BOLETIM_PEDIDO_REFATURADO"},
        {{"BOLETIM", Variant(Boletim)}});
    return U_DigitacaoPedidoControles::Numero(romaneio);
}

double TF_BoletimOcorrenciaRefaturamento::CriaRomaneio(const VeiculoReentrega& Veiculo)
{
    using U_BoletimOcorrenciaRefaturamento::FormataPlaca;
    // The number is drawn before the insert because the caller needs it to tie the order to the
    // manifest.
    const double romaneio = U_TALVO::ProximaSequencia("Talvo_Ven.SQ_Romaneio");
    // Needs PedidoCabecalho, which the caller checks. Vehicle values may be null; the three plates
    // go through FormataPlaca first. Unlike the blocks below, this statement holds no commit.
    Executa({"INSERT INTO TALVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SEQUENCIAL_REGIAO_VENDA, DATA, ",
             "       DATA_SAIDA, USUARIO_VISTO, LIBERADO, EXPEDIDO, UF_PLACA, PLACA_VEICULO, PLACA_CARRETA, ",
             "       PLACA_CARRETA2, NUMERO_LACRE, SEQUENCIAL_TRANSPORTADORA, CODIGO_VEICULO) ",
             "VALUES (:ROMANEIO, :EMPRESA, :REGIAO, SYSDATE, :SAIDA, :USUARIO, 1, 1, :UF_PLACA, :PLACA_VEICULO, ",
             "        :PLACA_CARRETA, :PLACA_CARRETA2, :NUMERO_LACRE, :TRANSPORTADORA, :VEICULO)"},
            {{"ROMANEIO", Variant(romaneio)},
             {"EMPRESA", PedidoCabecalho->FieldByName("CODIGO_EMPRESA").AsVariant()},
             {"REGIAO", PedidoCabecalho->FieldByName("SEQUENCIAL_REGIAO_VENDA").AsVariant()},
             {"SAIDA", PedidoCabecalho->FieldByName("DATA_EMISSAO").AsVariant()},
             {"USUARIO", Variant(U_TALVO::UsuarioAtual())},
             {"UF_PLACA", Veiculo.uf_placa},
             {"PLACA_VEICULO", FormataPlaca(Veiculo.placa_veiculo)},
             {"PLACA_CARRETA", FormataPlaca(Veiculo.placa_carreta)},
             {"PLACA_CARRETA2", FormataPlaca(Veiculo.placa_carreta2)},
             {"NUMERO_LACRE", Veiculo.numero_lacre},
             {"TRANSPORTADORA", Veiculo.sequencial_transportadora},
             {"VEICULO", Veiculo.codigo_veiculo}});
    return romaneio;
}

double TF_BoletimOcorrenciaRefaturamento::geraRomaneioRefaturamento(double Boletim, double Pedido)
{
    // A report's later orders join the manifest of an earlier one, so several orders can share it;
    // the vehicle boxes are then not read.
    double romaneio = buscaRomaneioRefaturamento(Boletim);
    if (romaneio == 0) {
        try {
            // Checked only when a manifest has to be created, since reusing one needs no header.
            if (!PedidoCabecalho)
                throw std::runtime_error("O cabeçalho do pedido não foi informado.");
            // Veiculo() is evaluated before the call, so a bad number in a box stops here, before
            // a sequence number is drawn or a row inserted.
            romaneio = CriaRomaneio(Veiculo());
        } catch (const std::exception& e) {
            Relanca("Problemas ao Gerar o Romaneio! ", e);
        }
    }
    if (romaneio > 0) {
        // Stands outside the try blocks so that a failure carries only its own prefix. The link is
        // committed before the order is updated; if the update fails, a repeat can find the
        // manifest through that link.
        relacionaPedidoRefaturado(Boletim, Pedido, romaneio);
        try {
            Executa({"begin ",
                     "  update TALVO_VEN.PEDIDO set fechado = 1, ordem_carregamento = 0, sequencial_romaneio = :ROMANEIO ",
                     "   where SEQUENCIAL_PEDIDO = :PEDIDO; ",
                     "  commit; ",
                     "end;"},
                    {{"ROMANEIO", Variant(romaneio)}, {"PEDIDO", Variant(Pedido)}});
        } catch (const std::exception& e) {
            Relanca("Problemas ao Relacionar o Pedido com o Romaneio! ", e);
        }
    }
    return romaneio;
}

void TF_BoletimOcorrenciaRefaturamento::relacionaPedidoRefaturado(double Boletim, double Pedido, double Romaneio)
{
    try {
        // The insert selects from dual only when the same report, manifest and order are not yet
        // linked, so a repeated call adds no second row.
        Executa({"begin ",
                 "  insert into TALVO_VEN.BOLETIM_PEDIDO_REFATURADO (id_boletim_pedido_refaturado, ",
                 "         ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO) ",
                 "  select TALVO_VEN.sq_boletim_pedido_refaturado.NEXTVAL, :BOLETIM, :ROMANEIO, :PEDIDO from dual ",
                 "   where not exists (select 1 from TALVO_VEN.BOLETIM_PEDIDO_REFATURADO ",
                 "                      where ID_BOLETIM_OCORRENCIA_DEV = :BOLETIM and SEQUENCIAL_ROMANEIO = :ROMANEIO ",
                 "                        and SEQUENCIAL_PEDIDO = :PEDIDO); ",
                 "  commit; ",
                 "end;"},
                {{"BOLETIM", Variant(Boletim)}, {"ROMANEIO", Variant(Romaneio)}, {"PEDIDO", Variant(Pedido)}});
    } catch (const std::exception& e) {
        Relanca("Problemas ao Relacionar o Pedido Refaturado ao Boletim de Ocorrência! ", e);
    }
}

void TF_BoletimOcorrenciaRefaturamento::desfazPedidoRefaturado(double Pedido)
{
    // One block with the commit at its end, so an error leaves none of the steps committed. The
    // link and the items go before the order they refer to, and the shipped quantities are set to
    // zero before the items are deleted. With the box ticked :MANTEM is 1 and the pending mark
    // stays as it is; otherwise it becomes 0.
    Executa({"begin ",
             "  if :MANTEM = 0 then ",
             "    update TALVO_VEN.BOLETIM_OCORRENCIA_DEV set PENDENTE_REFATURAMENTO = 0 ",
             "     where ID_BOLETIM_OCORRENCIA_DEV = :BOLETIM; ",
             "  end if; ",
             "  delete from TALVO_VEN.BOLETIM_PEDIDO_REFATURADO where SEQUENCIAL_PEDIDO = :PEDIDO; ",
             "  update TALVO_VEN.ITEM_PEDIDO set EXPEDIDO = 0, QUANTIDADE_EXPEDIDO = 0, QUANTIDADE_PESO = 0 ",
             "   where SEQUENCIAL_PEDIDO = :PEDIDO; ",
             "  delete from TALVO_VEN.ITEM_PEDIDO where SEQUENCIAL_PEDIDO = :PEDIDO; ",
             "  delete from TALVO_VEN.PEDIDO where SEQUENCIAL_PEDIDO = :PEDIDO; ",
             "  commit; ",
             "end;"},
            {{"MANTEM", Variant(ckbMantemPendente->Checked() ? 1 : 0)},
             {"BOLETIM", Variant(BoletimEscolhido())},
             {"PEDIDO", Variant(Pedido)}});
    // Runs after the commit, so the header on screen follows what was stored.
    atualizaSituacaoRefaturamento();
}

void TF_BoletimOcorrenciaRefaturamento::atualizaSituacaoRefaturamento()
{
    // Reads through a separate query because reopening Q_Boletim would end its edit. Sharing the
    // SQL text keeps the field names the same in both.
    platform::db::Query situacao("Q_SituacaoRefaturamento", "Data_Base");
    situacao.SQL().SetStrings(Q_Boletim.SQL().Lines());
    situacao.ParamByName("ID_BOLETIM_OCORRENCIA_DEV").SetAsFloat(BoletimEscolhido());
    situacao.Open();
    const auto estado = Q_Boletim.State();
    // Fields can be set only in an edit or insert state; outside them, or when the report is not
    // found, the header is left alone.
    if (situacao.IsEmpty() || (estado != DatasetState::Edit && estado != DatasetState::Insert))
        return;
    for (const char* campo : {"PENDENTE_REFATURAMENTO", "DESC_RAFATURAMENTO"})
        Q_Boletim.FieldByName(campo).SetValue(situacao.FieldByName(campo).AsVariant());
}

// C linkage keeps the function's name unmangled and default visibility exports it from the shared
// library, so the host can look it up by name.
#define TALVO_EXPORT extern "C" __attribute__((visibility("default")))

// The host's own window opens the occurrence reports to be billed again.
TALVO_EXPORT void BoletinsOcorrenciaRefaturamento()
{
    const Owned<TF_BoletimOcorrenciaRefaturamento> tela(Create<TF_BoletimOcorrenciaRefaturamento>(nullptr));
    F_BoletimOcorrenciaRefaturamento = tela.get();
    // Declared after the window, so the global is cleared before the window is destroyed, even
    // when ShowModal throws.
    struct Esquece {
        ~Esquece() { F_BoletimOcorrenciaRefaturamento = nullptr; }
    } esquece;
    tela->ShowModal();
}
