/*
 * Decides whether a load manifest's row may be posted, and adjusts two of its fields on the way.
 * Q_RomaneioBeforePost works through numbered steps; the first refusal shows its message and
 * aborts, so later steps run only once the earlier ones have passed. The rules in
 * U_Faturamento_GravaRomaneio take plain values, while the local helpers handle messages, focus,
 * blank tests and change detection. Facts outside the row are read from the database through
 * U_TALVO. Form flags such as grava_romaneio and GravandoFreteRomaneio, and the existence of the
 * detail dialog, select the steps, so they must be set before the post.
 */
#include "billing/U_Faturamento_GravaRomaneio.h"

#include "billing/U_Faturamento.h"
#include "billing/U_Faturamento_Detalhe_Romaneio.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Query;
using platform::db::WithQuery;
using platform::text::Variant;

namespace U_Faturamento_GravaRomaneio {

// Modalities 2 and 9 give false and any other code gives true, so 0 and 1 both bring in the
// carrier, weighing, CT-e and crew checks. The vehicle check in step 16 does not depend on this
// result.
bool RomaneioTransportado(int CodigoModalidadeFrete)
{
    return CodigoModalidadeFrete != 2 && CodigoModalidadeFrete != 9;
}

// The missing load is tested first, because Carga is only a placeholder 0 in that case and the
// second message would quote it as a real limit.
std::string RecusaGanchos(double QuantidadeGancho, bool SemCarga, double Carga)
{
    if (SemCarga)
        return "Operação não permitida! Foi informado a quantidade de ganchos, mas o romaneio não possui carregamento "
               "de carne com osso!";
    // The comparison is strict, so a count equal to the load passes: 10 hooks against a load of 10
    // are accepted, 11 are refused.
    if (std::fabs(QuantidadeGancho) > Carga)
        return "Operação não permitida! Quantidade de ganchos maior que o carregamento de carne c/ osso (" +
               platform::text::FloatToStr(std::fabs(Carga)) + ")!";
    // An empty text is the accepted result, and the caller tests for it with empty().
    return {};
}

bool JustificativaValida(const std::string& Justificativa)
{
    // Trimming comes first so that padding does not count towards the length. A text of 15
    // characters is refused and one of 16 is accepted.
    return platform::text::Utf8Length(platform::text::Trim(Justificativa)) > 15;
}

}

namespace {

const char* const kBanco = "Data_Base";

// Shows the message and then leaves through Abort, so control does not come back to the caller.
// That is why the steps can use it as the whole body of an if, with no return after it.
[[noreturn]] void Recusa(const std::string& Mensagem, MsgDlgType Tipo)
{
    MessageDlg(Mensagem, Tipo, mbOK);
    Abort();
}

// Same contract as Recusa, but through a message box with its own title. Icone is combined with
// MB_OK, so callers pass just the icon flag.
[[noreturn]] void RecusaCaixa(const std::string& Mensagem, const std::string& Titulo, unsigned Icone)
{
    MessageBox(Mensagem, Titulo, MB_OK | Icone);
    Abort();
}

// The dialog's edit takes the focus back when it can.
void Foca(Control* Controle)
{
    // The null test has to come first, as CanFocus is called through the pointer. With a null or
    // unfocusable control nothing happens and the refusal goes on.
    if (Controle && Controle->CanFocus())
        Controle->SetFocus();
}

// A sales parameter of the console's query, 0 while it is closed.
int Parametro(const Query& Parametros, const char* Nome)
{
    // Both callers compare the result with 1, so a closed query takes the same branch as a
    // parameter that is switched off.
    return Parametros.Active() ? Parametros.FieldByName(Nome).AsInteger() : 0;
}

// Null, an empty text and a text of spaces only all count as blank. Null is tested first, so
// AsString is called only on a real value.
bool Vazio(const Variant& Valor)
{
    return Valor.IsNull() || platform::text::Trim(Valor.AsString()).empty();
}

// Compares the field's current value with its value before the edit, both as text, so only a
// difference that shows in the text counts as a change.
bool MudouDesdeEdicao(const Dataset& D, const std::string& Campo)
{
    const auto* campo = D.FindField(Campo);
    // Null is turned into an empty text on both sides, so going from Null to an empty text is not
    // seen as a change.
    const auto texto = [](const Variant& Valor) { return Valor.IsNull() ? std::string() : Valor.AsString(); };
    return texto(campo->AsVariant()) != texto(campo->OldValue());
}

}

// Steps 1 to 3 run on every post, and step 3 returns early when only the selection tick is being
// saved, which skips everything below it. Steps 4 to 7 need both the dialog and grava_romaneio,
// steps 8 to 10 need just the dialog, and steps 11 to 17 run without either. A new check therefore
// has to be placed by the saves it must cover, as well as by the message that should win when
// several would fail.
void TF_Faturamento::Q_RomaneioBeforePost(Dataset& DataSet)
{
    using namespace U_Faturamento_GravaRomaneio;
    // Returns a reference to the field of the row being posted, so the Clear and SetValue calls
    // below change what is saved.
    auto campo = [&](const char* Nome) -> platform::db::Field& { return DataSet.FieldByName(Nome); };
    // A borrowed pointer that may be null when the dialog does not exist. Each use below sits
    // behind a test of it.
    TF_Faturamento_Detalhe_Romaneio* dialogo = F_Faturamento_Detalhe_Romaneio.get();
    // Key for the database lookups below. Step 11 also uses it to leave this manifest out of its
    // duplicate search, so saving again with the same return note is not refused as already
    // linked.
    const double romaneio = campo("SEQUENCIAL_ROMANEIO").AsFloat();
    const bool transportado = RomaneioTransportado(campo("CODIGO_MODALIDADE_FRETE").AsInteger());

    // 1. A seal typed in freight mode needs the freight closing first.
    if (frete && grava_romaneio && MudouDesdeEdicao(DataSet, "NUMERO_LACRE") && !Vazio(campo("NUMERO_LACRE").AsVariant()) &&
        Vazio(campo("USUARIO_LIBERACAO_FATURAMENTO").AsVariant()))
        Recusa("Atenção! É Necessário fazer o Encerramento do Frete, caso informado o número do lacre!",
               MsgDlgType::Warning);
    // 2. Transport operation type.
    if (dialogo && grava_romaneio) {
        // With the parameter at 1 the operation type must be above zero. With any other value the
        // else branch empties the field instead of checking it.
        if (Parametro(Q_Parametros, "ATIVAR_INTEGRACAO_MULTI_CTE") == 1) {
            if (campo("ID_TIPO_OPERACAO_TRANSP").AsFloat() <= 0)
                Recusa("Operação não permitida! É obrigatório informar o Tipo Operação. Por favor verifique.",
                       MsgDlgType::Information);
        } else {
            // The row is posted without an operation type here, whatever the field held before.
            campo("ID_TIPO_OPERACAO_TRANSP").Clear();
        }
    }
    // 3. The selection tick posts without further checks.
    if (campo("SELECAO_EDOC").AsString() != selecaoAntesEdicao_)
        return;

    // Guards the dialog pointer for steps 4 to 10, which use it to read visibility and move the
    // focus.
    if (dialogo) {
        // Limits steps 4 to 7 to saves made with grava_romaneio set. The sector and CT-e steps
        // after this block still run without it.
        if (grava_romaneio) {
            // 4. A first seal while orders are still open in expedition.
            const bool lacreNovo = Vazio(campo("NUMERO_LACRE").OldValue()) && !Vazio(campo("NUMERO_LACRE").AsVariant());
            // lacreNovo is true only when the old value was blank and the new one is not, so
            // replacing one seal number by another does not get here. As it is tested first, the
            // count of open orders is queried only for a first seal.
            if (lacreNovo && U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_VEN.PEDIDO ",
                                 " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND EXPEDIDO = 0 "},
                                {{"SEQUENCIAL_ROMANEIO", Variant(romaneio)}})
                                     .AsInteger() > 0) {
                MessageBox("Não é permitido gravar o número do lacre no romaneio, pois existem pedidos que não foram "
                           "encerrados na Expedição. Por favor, verifique!",
                           ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
                // The focus has to move before Abort, since nothing after that call runs. This is
                // also why the step does not go through RecusaCaixa, which aborts right after its
                // message.
                Foca(dialogo->DBEdit6);
                Abort();
            }
            // 5. Carrier required.
            if (transportado && Vazio(campo("SEQUENCIAL_TRANSPORTADORA").AsVariant()))
                Recusa("É necessário selecionar a Transportadora !", MsgDlgType::Error);
            // 6. Hooks against the bone-in load.
            if (campo("QUANTIDADE_GANCHO").AsFloat() != 0) {
                // Reads the bone-in load in one of two ways. The first select sums the shipped
                // quantity of items without lots, the second counts the lots of items that have
                // them, and ORDEM puts the sum ahead of the count. Both HAVING clauses matter: an
                // aggregate without GROUP BY would otherwise return a row even with no items, and
                // the Null sum would come before a valid lot count. When neither select yields a
                // row, carga is Null.
                const Variant carga = U_TALVO::PrimeiroValor(
                    {"SELECT Q FROM ( ",
                     "SELECT SUM(I.QUANTIDADE_EXPEDIDO) Q, 1 ORDEM FROM TALVO_VEN.ITEM_PEDIDO I ",
                     "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO ",
                     "  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
                     " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND P.EXPEDIDO = 1 AND I.EXPEDIDO = 1 ",
                     "   AND PR.TIPO_CLASSIFICACAO = 'CCO' ",
                     "   AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_PEDIDO_LOTE L ",
                     "                    WHERE L.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO ",
                     "                      AND L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO) ",
                     "HAVING SUM(I.QUANTIDADE_EXPEDIDO) > 0 ",
                     "UNION ALL ",
                     "SELECT COUNT(L.ID_ITEM_PEDIDO_LOTE) Q, 2 ORDEM FROM TALVO_VEN.ITEM_PEDIDO I ",
                     "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO ",
                     "  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
                     "  JOIN TALVO_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO ",
                     "                                  AND L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO ",
                     " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND P.EXPEDIDO = 1 AND I.EXPEDIDO = 1 ",
                     "   AND PR.TIPO_CLASSIFICACAO = 'CCO' ",
                     "HAVING COUNT(L.ID_ITEM_PEDIDO_LOTE) > 0 ",
                     ") ORDER BY ORDEM "},
                    {{"SEQUENCIAL_ROMANEIO", Variant(romaneio)}});
                // Null is passed on as the SemCarga flag with a load of 0, so that the missing
                // load gets its own message instead of being compared as a number.
                const std::string recusa =
                    RecusaGanchos(campo("QUANTIDADE_GANCHO").AsFloat(), carga.IsNull(), carga.IsNull() ? 0 : carga.AsFloat());
                if (!recusa.empty())
                    Recusa(recusa, MsgDlgType::Error);
            }
            // 7. Weighing required.
            if (transportado && Parametro(Q_Parametros, "SOLICITA_PLACA_EXPEDICAO") == 1 &&
                campo("ID_PESAGEM").IsNull())
                RecusaCaixa("É necessário informar uma pesagem para este romaneio.", "Faturamento", MB_ICONERROR);
        }
        // 8. The delivery sector's id follows its code.
        if (transportado && !campo("CODIGO_SETOR_ENTREGA").IsNull())
            campo("ID_SETOR_ENTREGA").SetValue(U_TALVO::PrimeiroValor({"SELECT ID_SETOR_ENTREGA FROM TALVO_VEN.SETOR_ENTREGA ",
                                                    " WHERE CODIGO_SETOR_ENTREGA = :CODIGO_SETOR_ENTREGA "},
                                                   {{"CODIGO_SETOR_ENTREGA", campo("CODIGO_SETOR_ENTREGA").AsVariant()}}));
        else
            campo("ID_SETOR_ENTREGA").Clear();
        // 9. A carrier that issues transport documents needs its CT-e order.
        if (dialogo->Visible && transportado && TransportadoraTerceira(campo("SEQUENCIAL_TRANSPORTADORA").AsFloat()) &&
            transp_conhecimento_tr == 1 && campo("ID_CTE_PEDIDO").IsNull()) {
            // Reached only while the dialog is visible, for a transported manifest whose CT-e
            // order is still empty. The message, focus and Abort are written out because the focus
            // must change between the first and the last.
            MessageDlg("Atenção! A Transportadora informada está parametrizada para gerar Conhecimento de Transporte.\r\n"
                       "É necessário informar o Pedido CT-e. ",
                       MsgDlgType::Information, mbOK);
            Foca(dialogo->edtPedidoCTe);
            Abort();
        }
        // 10. The CT-e order's state.
        if (transportado && !campo("ID_CTE_PEDIDO").IsNull()) {
            // Complements step 9: that one handles an empty CT-e order, this one checks a filled
            // order against the chosen carrier. An empty text means the order is accepted.
            const std::string recusa = TF_Faturamento_Detalhe_Romaneio::RecusaPedidoCTe(
                campo("ID_CTE_PEDIDO").AsFloat(), campo("SEQUENCIAL_TRANSPORTADORA").AsFloat());
            if (!recusa.empty()) {
                // The dialog type is derived from the refusal text itself, so rewording those
                // messages can affect the icon shown here.
                MessageDlg(recusa, U_Faturamento_Detalhe_Romaneio::TipoRecusaPedidoCTe(recusa), mbOK);
                Foca(dialogo->edtPedidoCTe);
                Abort();
            }
        }
    }
    // 11. The return note of a warehouse shipment: from the warehouse's administrator, on no other manifest.
    if (campo("LOCAL_EXPEDICAO").AsString() == "A" && !campo("SEQUENCIAL_NOTA_ENTRADA").IsNull() &&
        U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA NE ",
            "  JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR ",
            "  JOIN TALVO_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = F.ID_ENTIDADE ",
            "  JOIN TALVO_VEN.ARMAZEM_EXPORTACAO AE ON AE.ID_ENTIDADE = EN.ID_ENTIDADE ",
            " WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA ",
            "   AND AE.ID_ARMAZEM_EXPORTACAO = :ID_ARMAZEM_EXPORTACAO ",
            "   AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.ROMANEIO R ",
            "                    WHERE R.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA ",
            "                      AND R.SEQUENCIAL_ROMANEIO <> :SEQUENCIAL_ROMANEIO) "},
           {{"SEQUENCIAL_NOTA_ENTRADA", campo("SEQUENCIAL_NOTA_ENTRADA").AsVariant()},
            {"ID_ARMAZEM_EXPORTACAO", campo("ID_ARMAZEM_EXPORTACAO").AsVariant()},
            {"SEQUENCIAL_ROMANEIO", Variant(romaneio)}})
                .AsInteger() == 0)
        Recusa("Nota Fiscal de Retorno não pertence ao Administrador do Armazém ou está vinculada a outro Romaneio! ",
               MsgDlgType::Error);
    // 12. A freight change needs its justification.
    if (GravandoFreteRomaneio && !JustificativaValida(campo("JUSTIFICATIVA_ALTERACAO_FRETE").AsString()))
        Recusa("É Necessário informar uma Justificativa maior que 15 caracteres", MsgDlgType::Warning);
    // 13. Active carrier.
    if (transportado && campo("SEQUENCIAL_TRANSPORTADORA").AsFloat() > 0 && !Vazio(campo("RAZAO_SOCIAL").AsVariant())) {
        // The active state belongs to the entity, not to the carrier row, so the carrier's entity
        // id has to be fetched first.
        const Variant entidade = U_TALVO::PrimeiroValor({"SELECT ID_ENTIDADE FROM TALVO_VEN.TRANSPORTADORA ",
                                     " WHERE SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA "},
                                    {{"SEQUENCIAL_TRANSPORTADORA", campo("SEQUENCIAL_TRANSPORTADORA").AsVariant()}});
        // A carrier without an entity is looked up as entity 0. Any answer other than 1 refuses
        // the post.
        if (U_TALVO::EntidadeAtiva(entidade.IsNull() ? 0 : entidade.AsFloat()) != 1)
            Recusa("Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ",
                   MsgDlgType::Error);
    }
    // 14-15. Active driver and delivery agents.
    const struct {
        // Row field with the employee code, which also feeds the lookup below.
        const char* codigo;
        // Row field with the member's name, used only to decide whether the check applies.
        const char* nome;
        // Complete message for this member, shown as it stands.
        const char* recusa;
    } equipe[] = {
        {"CODIGO_MOTORISTA", "MOTORISTA_NOME",
         "Atenção! Esse Mototrista encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "},
        {"CODIGO_ENTREGADOR", "ENTREGADOR_NOME",
         "Atenção! Esse Entregador 1 encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "},
        {"CODIGO_ENTREGADOR2", "ENTREGADOR_NOME2",
         "Atenção! Esse Entregador 2 encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "},
    };
    // The table order decides which message appears when several members are inactive, because the
    // first refusal ends the loop: driver, then the first agent, then the second.
    for (const auto& membro : equipe) {
        // A member is skipped when the manifest is not transported, the code is zero or less, or
        // the name is blank, so optional places in the crew can stay empty.
        if (!transportado || campo(membro.codigo).AsFloat() <= 0 || Vazio(campo(membro.nome).AsVariant()))
            continue;
        const Variant entidade = U_TALVO::PrimeiroValor({"SELECT ID_ENTIDADE FROM TALVO_RH.FUNCIONARIO ",
                                     " WHERE CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO "},
                                    {{"CODIGO_FUNCIONARIO", campo(membro.codigo).AsVariant()}});
        if (U_TALVO::EntidadeAtiva(entidade.IsNull() ? 0 : entidade.AsFloat()) != 1)
            Recusa(membro.recusa, MsgDlgType::Error);
    }
    // 16. Vehicle.
    if (!campo("CODIGO_VEICULO").IsNull()) {
        // NVL turns an empty status into a space, so a Null result can only mean that no vehicle
        // has this code. Without it, a vehicle with no status would be reported as not found.
        const Variant ativo = U_TALVO::PrimeiroValor({"SELECT NVL(ATIVO_INATIVO, ' ') FROM TALVO_FRO.EQUIPAMENTO ",
                                  " WHERE CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO "},
                                 {{"CODIGO_EQUIPAMENTO", Variant(campo("CODIGO_VEICULO").AsInteger())}});
        if (ativo.IsNull())
            Recusa("Atenção! Veículo não localizado. Verifique!", MsgDlgType::Warning);
        // Only the status A passes; a vehicle without a status arrives here as a space and is
        // refused as inactive.
        if (ativo.AsString() != "A")
            Recusa("Atenção! Veículo encontra-se Inativo no sistema. Verifique!", MsgDlgType::Warning);
    }
    // 17. Pallets per order: an order whose boneless items went on expedition pallets needs its pallet count.
    if (campo("ATIVAR_CONTROLE_PALLET").AsInteger() == 1 &&
        U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM ( ",
            "SELECT P.SEQUENCIAL_PEDIDO, NVL(P.QUANTIDADE_PALLET, 0) QUANTIDADE_PALLET, ",
            "       COUNT(DISTINCT CASE WHEN PR.TIPO_CLASSIFICACAO = 'CSO' THEN LE.ID_PALLET_EXPEDICAO END) PALLETS, ",
            "       SUM(CASE WHEN PR.TIPO_CLASSIFICACAO = 'CSO' THEN 1 ELSE 0 END) ITENS_CSO ",
            "  FROM TALVO_VEN.PEDIDO P ",
            "  JOIN TALVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO ",
            "  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
            "  LEFT JOIN TALVO_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO ",
            "                                       AND L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO ",
            "  LEFT JOIN TALVO_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_PEDIDO_LOTE = L.ID_ITEM_PEDIDO_LOTE ",
            " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ",
            " GROUP BY P.SEQUENCIAL_PEDIDO, P.QUANTIDADE_PALLET) ",
            " WHERE PALLETS > 0 AND ITENS_CSO > 0 AND QUANTIDADE_PALLET = 0 "},
           {{"SEQUENCIAL_ROMANEIO", Variant(romaneio)}})
                .AsInteger() > 0)
        Recusa("Atenção! Informe a quantidade de pallets por pedido em Controle de Pallets!", MsgDlgType::Information);
}
