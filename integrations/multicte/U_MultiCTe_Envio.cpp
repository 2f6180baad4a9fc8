// "Envia"/"Reenvia": each authorised note of the manifest goes as one order of the platform's load;
// the last one not yet linked closes the load.

#include "integrations/multicte/U_MultiCTe.h"

#include "integrations/WSCargas.h"
#include "platform/text/NumberFormat.h"

#include <cstdio>
#include <stdexcept>

using namespace platform::ui;
using platform::net::soap::Contract;
using platform::net::soap::Decimal;

namespace {

// The position is the code stored in TIPO_RODADO, so 2 means Toco. Entry 0 is also what Nome gives
// for unknown codes, so it must stay the neutral one.
const char* const kTiposRodado[] = {"NaoAplicavel", "Truck", "Toco", "CavaloMecanico", "VAN", "Utilitario", "Outros"};
// NaoAplicavel stands at 0 and again at 5; the second entry holds the place of code 5 so that 6
// still reaches Sider.
const char* const kTiposCarroceria[] = {"NaoAplicavel", "Aberta",    "FechadaBau", "Graneleira",
                                        "PortaContainer", "NaoAplicavel", "Sider"};

const char* Nome(const char* const* nomes, std::size_t quantos, int codigo)
{
    // With seven names, 6 gives the last one, while 7 and -1 fall back to entry 0 instead of
    // reading outside the array.
    return codigo >= 0 && static_cast<std::size_t>(codigo) < quantos ? nomes[codigo] : nomes[0];
}

// A column's number as an xs:decimal, without exponent or trailing zeros.
Decimal DecimalDe(const platform::db::Field& campo)
{
    // Six decimals are kept and the rest is rounded; snprintf cuts the text at the buffer's size
    // rather than writing past it.
    char numero[64];
    std::snprintf(numero, sizeof numero, "%.6f", campo.AsFloat());
    std::string texto = numero;
    // The %.6f format puts a decimal point in the text, and the cut stops there at the latest, so
    // zeros of the whole part survive: 12.500000 becomes 12.5, and 100.000000 becomes "100." and
    // then 100.
    texto.erase(texto.find_last_not_of('0') + 1);
    if (texto.back() == '.')
        texto.pop_back();
    // A tiny negative such as -0.0000001 is rounded to -0.000000 and trimmed to -0, which is sent
    // as plain 0.
    return Decimal::Parse(texto == "-0" ? "0" : texto);
}

// The column names are parameters because the recipient's fields carry a _DEST suffix in the notes
// query, while sender and carrier use plain names in their own. All values come from the current
// row of q.
void Endereco(Contract& dono, const platform::db::Dataset& q, const char* bairro, const char* cep, const char* ie,
              const char* logradouro, const char* numero, const char* cidade, const char* ibge)
{
    // SetContract hands back a reference to the part inside dono, so filling it here fills the
    // owner directly and nothing has to be returned.
    Contract& endereco = dono.SetContract("Endereco");
    endereco.SetString("Bairro", q.FieldByName(bairro).AsString());
    endereco.SetString("CEP", q.FieldByName(cep).AsString());
    endereco.SetString("InscricaoEstadual", q.FieldByName(ie).AsString());
    endereco.SetString("Logradouro", q.FieldByName(logradouro).AsString());
    endereco.SetString("Numero", q.FieldByName(numero).AsString());
    Contract& localidade = endereco.SetContract("Cidade");
    localidade.SetString("Descricao", q.FieldByName(cidade).AsString());
    localidade.SetInt("IBGE", q.FieldByName(ibge).AsInteger());
}

// A building failure is told with the part that failed.
template <class Gera> Contract Gerado(const char* parte, Gera&& gera)
{
    // The generator runs inside the try, so an error raised while reading a column reaches the
    // user with the part's name before the original text.
    try {
        return gera();
    } catch (const std::exception& erro) {
        throw std::runtime_error(std::string("Erro na geração do ") + parte + ". (\r\n" + erro.what() + ")");
    }
}

}

// Must come before any platform call of the run, since the address and the token are read from
// Q_DadosAPI. The first missing setting throws and nothing is sent.
void TF_MultiCTe::ValidaConfiguracaoAPI()
{
    exibirLog("Iniciando Validação das configurações da API.", clBlack);
    // A query that is already open is used as it stands; only a closed one is opened for the
    // manifest's company.
    if (!Q_DadosAPI.Active()) {
        Q_DadosAPI.ParamByName("CODIGO_EMPRESA").SetValue(Q_Romaneio.FieldValue("CODIGO_EMPRESA"));
        Q_DadosAPI.Open();
    }
    // Written as the negation of "greater than zero" so that zero and negative ids are refused
    // alike.
    if (!(Q_DadosAPI.FieldByName("ID_INTEGRACAO_API_MULTI_CTE").AsFloat() > 0))
        throw std::runtime_error("Processo abortado! É necessário configurar a API de Integração Multi CTe.");
    if (!(Q_DadosAPI.FieldByName("CODIGO_FILIAL_INTEG_MULTI_CTE").AsFloat() > 0))
        throw std::runtime_error("Processo abortado! É necessário configurar o Código Filial da Integração Multi CTe.");
    if (Q_DadosAPI.FieldByName("TOKEN").AsString().empty())
        throw std::runtime_error("Processo abortado! É necessário configurar o Token de Integração Multi CTe na API " +
                                 Q_DadosAPI.FieldByName("NOME").AsString() + ".");
    exibirLog("Validação das configurações da API concluído.", clGreen);
}

void TF_MultiCTe::ValidaSituacaoNotas()
{
    exibirLog("Realizando validação da situação das NFe(s).", clBlack);
    for (Q_NotasFiscais.First(); !Q_NotasFiscais.Eof(); Q_NotasFiscais.Next()) {
        const std::string situacao = Q_NotasFiscais.FieldByName("SITUACAO").AsString();
        if (situacao == "P" || situacao == "V" || situacao == "I" || situacao == "D")
            throw std::runtime_error("Existe(m) Nota(s) com a situação \"" +
                                     Q_NotasFiscais.FieldByName("SITUACAO_NOTA").AsString() +
                                     "\". Para o envio do Multi CTe todas as notas deverão estar com a situação "
                                     "\"Autorizada\".");
    }
    exibirLog("Validação da situação das NFe(s) concluída.", clGreen);
}

// Reads the current row of Q_NotasFiscais, so the cursor must stand on the note being sent.
Contract TF_MultiCTe::GeraDestinatario()
{
    const auto& n = Q_NotasFiscais;
    Contract pessoa(WSCargas::Pessoa2);
    pessoa.SetString("CPFCNPJ", n.FieldByName("CNPJ_CPF_DEST").AsString());
    pessoa.SetInt("CodigoAtividade", n.FieldByName("CODIGO_ATIVIDADE_DEST").AsInteger());
    pessoa.SetString("NumeroCartaoCIOT", n.FieldByName("NUMERO_CARTAO_CIOT_DEST").AsString());
    pessoa.SetString("RGIE", n.FieldByName("INSCRICAO_ESTADUAL_DEST").AsString());
    pessoa.SetString("RazaoSocial", n.FieldByName("NOME_DEST").AsString());
    Endereco(pessoa, n, "BAIRRO_DEST", "CEP_DEST", "INSCRICAO_ESTADUAL_DEST", "LOGRADOURO_DEST", "NUMERO_DEST",
             "MUNICIPIO_DEST", "CODIGO_MUNICIPIO_DEST");
    const std::string tipo = n.FieldByName("TIPO_DEST").AsString();
    // A blank stands in for an empty type, which then follows the same path as an unknown letter.
    const char inicial = tipo.empty() ? ' ' : tipo[0];
    pessoa.SetEnum("TipoPessoa", inicial == 'F' ? "Fisica" : "Juridica");
    // F gives Fisica and J gives Juridica, neither of them foreign. Anything else, empty included,
    // is sent as Juridica with ClienteExterior true.
    pessoa.SetBoolean("ClienteExterior", inicial != 'F' && inicial != 'J');
    return pessoa;
}

Contract TF_MultiCTe::GeraRemetente()
{
    const auto& r = Q_Remetente;
    Contract pessoa(WSCargas::Pessoa2);
    pessoa.SetBoolean("AtualizarEnderecoPessoa", true);
    pessoa.SetString("CPFCNPJ", r.FieldByName("CNPJ_CPF").AsString());
    pessoa.SetInt("CodigoAtividade", r.FieldByName("CODIGO_ATIVIDADE").AsInteger());
    pessoa.SetString("NumeroCartaoCIOT", r.FieldByName("NUMERO_CARTAO_CIOT").AsString());
    pessoa.SetString("RGIE", r.FieldByName("INSCRICAO_ESTADUAL").AsString());
    pessoa.SetString("RazaoSocial", r.FieldByName("RAZAO_SOCIAL").AsString());
    pessoa.SetString("NomeFantasia", r.FieldByName("NOME_FANTASIA").AsString());
    // The fallback is the reverse of the recipient's: only a type starting with J gives Juridica,
    // and an empty one gives Fisica.
    pessoa.SetEnum("TipoPessoa", r.FieldByName("TIPO_PESSOA").AsString().starts_with("J") ? "Juridica" : "Fisica");
    Endereco(pessoa, r, "BAIRRO", "CEP", "INSCRICAO_ESTADUAL", "ENDERECO", "NUMERO", "CIDADE", "CODIGO_MUNICIPIO_IBGE");
    return pessoa;
}

Contract TF_MultiCTe::GeraTransportadora()
{
    const auto& t = Q_Transportadora;
    // Gerado wraps this error, so the user reads it under "Erro na geração do Transportadora", and
    // AdicionarCarga is not called for the note.
    if (t.IsEmpty())
        throw std::runtime_error("Transportadora não informada ou não localizada.");
    Contract empresa(WSCargas::Empresa3);
    empresa.SetString("CNPJ", t.FieldByName("CNPJ_CPF").AsString());
    empresa.SetString("RazaoSocial", t.FieldByName("RAZAO_SOCIAL").AsString());
    empresa.SetString("NomeFantasia", t.FieldByName("NOME_FANTASIA").AsString());
    empresa.SetString("RNTRC", t.FieldByName("RNTRC").AsString());
    empresa.SetBoolean("LiberacaoParaPagamentoAutomatico", t.FieldByName("LIBERACAO_PAGAMENTO").AsInteger() == 1);
    Endereco(empresa, t, "BAIRRO", "CEP", "INSCRICAO_ESTADUAL", "ENDERECO", "NUMERO", "CIDADE", "CODIGO_MUNICIPIO_IBGE");
    return empresa;
}

// Converts the current row of Q_Veiculo, whether it is the vehicle or a trailer; MontaVeiculo
// decides the role from ORDEM.
Contract TF_MultiCTe::GeraVeiculo()
{
    const auto& v = Q_Veiculo;
    Contract veiculo(WSCargas::Veiculo4);
    veiculo.SetBoolean("Ativo", true);
    veiculo.SetEnum("TipoVeiculo", v.FieldByName("TIPO_VEICULO").AsInteger() == 0 ? "Tracao" : "Reboque");
    veiculo.SetEnum("TipoRodado", Nome(kTiposRodado, std::size(kTiposRodado), v.FieldByName("TIPO_RODADO").AsInteger()));
    veiculo.SetEnum("TipoCarroceria",
                    Nome(kTiposCarroceria, std::size(kTiposCarroceria), v.FieldByName("TIPO_CARROCERIA").AsInteger()));
    // Ownership comes from the manifest and not from the vehicle's row, so vehicle and trailers
    // are sent with the same value.
    veiculo.SetEnum("TipoPropriedadeVeiculo",
                    Q_Romaneio.FieldByName("TIPO_TRANSPORTE").AsInteger() == 0 ? "Proprio" : "Terceiros");
    veiculo.SetString("Placa", v.FieldByName("PLACA_VEICULO").AsString());
    veiculo.SetString("Renavam", v.FieldByName("RENAVAM").AsString());
    veiculo.SetString("RNTC", v.FieldByName("RNTRC").AsString());
    veiculo.SetInt("CapacidadeKG", v.FieldByName("CAPACIDADE_CARGA").AsInteger());
    veiculo.SetString("UF", v.FieldByName("UF_PLACA").AsString());
    Contract& modelo = veiculo.SetContract("ModeloVeicular");
    modelo.SetString("CodigoIntegracao", v.FieldByName("CODIGO_MODELO_VEICULAR").AsString());
    modelo.SetString("Descricao", v.FieldByName("DESCRICAO_MODELO_VEICULAR").AsString());
    // This column has its own coding: 4 means Tracao here, whereas TIPO_VEICULO above uses 0 for
    // it.
    modelo.SetEnum("TipoModeloVeicular", v.FieldByName("TIPO_MODELO_VEICULAR_CARGA").AsInteger() == 4 ? "Tracao" : "Reboque");
    return veiculo;
}

// Validates, counts, then sends note by note. An error stops the sending but not the handler: the
// load's situation is refreshed and the window reloaded in either case, so the user sees what was
// reached.
void TF_MultiCTe::btnEnviarNFeClick(Component*)
{
    // The object needs a name to live until the handler ends, with the refresh and reload
    // included; an unnamed temporary would be destroyed on this very line.
    const OperacaoEmCurso emCurso(*this);
    RichProgresso->Clear();
    // The caption is the mode switch, so changing the button's text elsewhere changes what is
    // sent. It is read once at the start and holds for the whole run.
    const bool reenvio = btnEnviarNFe->Caption == "Reenvia";
    const std::string palavra = reenvio ? "reenvio" : "envio";
    try {
        ValidaConfiguracaoAPI();
        exibirLog("Iniciando o Envio da Carga.", clBlack);
        ValidaSituacaoNotas();
        // Counting walks the dataset to its end, which is why the sending loop starts again with
        // First.
        int pendentes = NotasPendentesDeVinculo();
        // The load's row must be open before the loop, because GravaProtocolos edits it when the
        // load is closed.
        ReabreRomaneioMultiCTe();
        for (Q_NotasFiscais.First(); !Q_NotasFiscais.Eof(); Q_NotasFiscais.Next()) {
            if (!NotaEnviavel())
                continue;
            // A plain send takes the notes whose INTEGRADO is 0; a resend takes each sendable note
            // whatever its mark.
            if (Q_NotasFiscais.FieldByName("INTEGRADO").AsInteger() == 0 || reenvio)
                EnviaNota(pendentes, palavra);
            --pendentes;
        }
    } catch (const std::exception& erro) {
        // The first note that fails ends the loop. Notes sent before it already have their
        // protocols stored, and those after it are not tried.
        exibirLog("", clBlack);
        exibirLog("Erro no " + palavra + " da Carga. (\r\n" + erro.what() + ")", clRed);
    }
    // A run refused before the load row was read refreshes with no protocol.
    const bool comCarga = Q_RomaneioMultiCTe.Active() && !Q_RomaneioMultiCTe.IsEmpty();
    AtualizaSituacaoCarga(comCarga ? Q_RomaneioMultiCTe.FieldByName("PROTOCOLO_INTEGRACAO").AsInteger() : 0);
    // Comes last so that the reloaded window includes the protocols and the situation just
    // written.
    B_LocalizaClick(this);
}

// Judges the current row; only A and T go to the platform. The count and the sending loop share
// this test, so they agree on which notes matter.
bool TF_MultiCTe::NotaEnviavel() const
{
    const std::string situacao = Q_NotasFiscais.FieldByName("SITUACAO").AsString();
    return situacao == "A" || situacao == "T";
}

// Only the notes that are sent count: a cancelled note among them must not keep the load open.
int TF_MultiCTe::NotasPendentesDeVinculo()
{
    int pendentes = 0;
    // The condition is a bool added as 0 or 1. Of an unlinked A, a linked A and an unlinked
    // cancelled note, only the first counts.
    for (Q_NotasFiscais.First(); !Q_NotasFiscais.Eof(); Q_NotasFiscais.Next())
        pendentes += NotaEnviavel() && Q_NotasFiscais.FieldByName("INTEGRADO").AsInteger() != 1;
    return pendentes;
}

// Sends the current note as one order. The answer is judged and logged before its protocols are
// stored, so a refusal leaves the item's row without new protocols.
void TF_MultiCTe::EnviaNota(int pendentes, const std::string& palavra)
{
    // Getting the port also empties the captured XML, so this note's log cannot show the exchange
    // of the previous one.
    const auto porta = PortaCargas();
    // Places Q_ItemMultiCTe on this note's order; GravaProtocolos edits that dataset without
    // searching again.
    ReabreItemMultiCTe(Q_NotasFiscais.FieldValue("SEQUENCIAL_PEDIDO"));
    const std::string nota = Q_NotasFiscais.FieldByName("NUMERO_DOCUMENTO").AsString();
    exibirLog("Preparando o " + palavra + " da NFe: " + nota, clBlack);
    // The flag has two uses: it goes out in the order as FecharCargaAutomaticamente, and it tells
    // GravaProtocolos whether to write the load's row as well.
    const bool fecharCarga = pendentes == 1;
    // The order is complete before the call, so a failure while building it sends nothing.
    const Contract carga = MontaCarga(fecharCarga);
    const auto retorno = porta->AdicionarCarga(&carga);
    if (!retorno)
        throw std::runtime_error("O AdicionarCarga não trouxe resposta.");
    const Contract* protocolos = retorno->GetContract("Objeto");
    // Judged here ahead of JulgaRetorno because the success text needs the protocols, which a
    // refusal may not bring.
    const bool sucesso = U_MultiCTe::Sucesso("AdicionarCarga", retorno->GetInt("CodigoMensagem"));
    // Protects both later uses of the pointer, in the log text and in GravaProtocolos.
    if (sucesso && !protocolos)
        throw std::runtime_error("O AdicionarCarga não trouxe os protocolos da carga.");
    // The parenthesis stays open on purpose, as each outcome closes it differently: success gives
    // "Nota Fiscal (55) Protocolo Integracao (7)" and a refusal gives "Nota Fiscal (55) )".
    const std::string identificador = "Adicionar Cargar: Romaneio(" + U_MultiCTe::Digitos(FSequencialRomaneio) + ") Nota Fiscal (" + nota;
    // The key is the note's id and not the manifest's number, so each note keeps its own pending
    // row in the log.
    const std::string chave = U_MultiCTe::Digitos(Q_NotasFiscais.FieldByName("ID_NOTA_FISCAL").AsFloat());
    if (sucesso) {
        exibirLog("NFe: " + nota + " adicionada a carga com sucesso!", clGreen);
        exibirLog("", clBlack);
    }
    JulgaRetorno("AdicionarCarga", *retorno, chave,
                 sucesso ? identificador + ") Protocolo Integracao (" +
                               platform::text::IntToStr(protocolos->GetInt("protocoloIntegracaoPedido")) + ")"
                         : std::string(),
                 identificador + ") )");
    // Reached only on success, since JulgaRetorno throws otherwise; that and the test above make
    // the dereference valid.
    GravaProtocolos(*protocolos, fecharCarga);
}

// Builds the order from the current note together with the manifest, sender and carrier datasets,
// and reopens the item and vehicle queries itself. Any part that cannot be built throws, so no
// partial order is returned.
Contract TF_MultiCTe::MontaCarga(bool fecharCarga)
{
    const auto& n = Q_NotasFiscais;
    Contract carga(WSCargas::CargaIntegracao2);
    carga.SetContract("Destinatario", Gerado("Destinatário", [this] { return GeraDestinatario(); }));
    carga.SetContract("Filial").SetString("CodigoIntegracao",
                                          U_MultiCTe::Digitos(Q_DadosAPI.FieldByName("CODIGO_FILIAL_INTEG_MULTI_CTE").AsFloat()));
    // The driver's name decides whether a driver is sent at all; a CPF without a name is left out.
    if (!n.FieldByName("NOME_MOTORISTA").AsString().empty())
        carga.AddItem("Motoristas").SetString("CPF", n.FieldByName("CPF_MOTORISTA").AsString());
    carga.SetString("NumeroCarga", U_MultiCTe::Digitos(n.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat()));
    carga.SetString("NumeroPedidoEmbarcador", U_MultiCTe::Digitos(n.FieldByName("SEQUENCIAL_PEDIDO").AsFloat()));
    carga.SetDecimal("PesoBruto", DecimalDe(n.FieldByName("PESO_BRUTO")));
    carga.SetDecimal("PesoLiquido", DecimalDe(n.FieldByName("PESO_LIQUIDO")));
    carga.SetEnum("TipoPagamento", "Pago");
    carga.SetEnum("TipoTomador", "Remetente");
    carga.SetContract("Remetente", Gerado("Remetente", [this] { return GeraRemetente(); }));
    carga.SetInt("OrdemEntrega", n.FieldByName("ORDEM_ENTREGA").AsInteger());
    carga.SetDecimal("Distancia", DecimalDe(n.FieldByName("TOTAL_KM")));
    // Closed first so that Open runs the query with this note's id; otherwise the previous note's
    // items could remain.
    Q_ItensNotaFiscal.Close();
    Q_ItensNotaFiscal.ParamByName("ID_NOTA_FISCAL").SetValue(n.FieldValue("ID_NOTA_FISCAL"));
    Q_ItensNotaFiscal.Open();
    const auto& i = Q_ItensNotaFiscal;
    // Set before the loop so that a note without items still carries the list, only empty.
    carga.SetEmptyList("Produtos");
    for (Q_ItensNotaFiscal.First(); !Q_ItensNotaFiscal.Eof(); Q_ItensNotaFiscal.Next()) {
        Contract& produto = carga.AddItem("Produtos");
        produto.SetString("CodigoProduto", i.FieldByName("CODIGO_PRODUTO").AsString());
        produto.SetString("DescricaoProduto", i.FieldByName("DESCRICAO").AsString());
        produto.SetString("CodigoGrupoProduto", i.FieldByName("CODIGO_GRUPO").AsString());
        produto.SetString("DescricaoGrupoProduto", i.FieldByName("DESCRICAO_GRUPO").AsString());
        produto.SetDecimal("Altura", Decimal());
        produto.SetDecimal("Largura", Decimal());
        produto.SetDecimal("MetroCubito", Decimal());
        produto.SetDecimal("PesoLiquidoUnitario", DecimalDe(i.FieldByName("PESO_LIQUIDO")));
        produto.SetDecimal("PesoUnitario", DecimalDe(i.FieldByName("PESO_BRUTO")));
        produto.SetDecimal("Quantidade", DecimalDe(i.FieldByName("QUANTIDADE")));
        produto.SetString("UnidadeMedida", i.FieldByName("UNIDADE_MEDIDA").AsString());
        produto.SetDecimal("ValorUnitario", DecimalDe(i.FieldByName("VALOR_UNITARIO")));
        produto.SetEmptyList("ProdutoLotes");
    }
    Contract& operacao = carga.SetContract("TipoOperacao");
    operacao.SetString("CodigoIntegracao", Q_Romaneio.FieldByName("TIPO_OPERACAO").AsString());
    operacao.SetString("Descricao", Q_Romaneio.FieldByName("DESCRICAO_TIPO_OPERACAO").AsString());
    // The loop leaves the dataset past its end; Last puts it back on a row. The last item's cargo
    // type therefore speaks for the whole order, and a note without items sends two empty texts.
    Q_ItensNotaFiscal.Last();
    Contract& tipoCarga = carga.SetContract("TipoCargaEmbarcador");
    tipoCarga.SetString("CodigoIntegracao", i.IsEmpty() ? "" : i.FieldByName("CODIGO_TIPO_CARGA").AsString());
    tipoCarga.SetString("Descricao", i.IsEmpty() ? "" : i.FieldByName("DESCRICAO_TIPO_CARGA").AsString());
    carga.SetContract("TransportadoraEmitente", Gerado("Transportadora", [this] { return GeraTransportadora(); }));
    MontaVeiculo(carga);
    carga.SetBoolean("FecharCargaAutomaticamente", fecharCarga);
    return carga;
}

// Reads the manifest's vehicle rows and nests the trailers inside the vehicle. With one vehicle
// row followed by two trailers, the order carries one Veiculo with two Reboques and the second
// trailer's model.
void TF_MultiCTe::MontaVeiculo(Contract& carga)
{
    Q_Veiculo.Close();
    Q_Veiculo.ParamByName("SEQUENCIAL_ROMANEIO").SetAsString(U_MultiCTe::Digitos(FSequencialRomaneio));
    Q_Veiculo.Open();
    std::optional<Contract> veiculo;
    std::vector<Contract> reboques;
    for (Q_Veiculo.First(); !Q_Veiculo.Eof(); Q_Veiculo.Next()) {
        Contract lido = Gerado("Veiculo", [this] { return GeraVeiculo(); });
        // ORDEM 1 marks the vehicle and any other value a trailer. If two rows have 1, the later
        // one replaces the earlier.
        if (Q_Veiculo.FieldByName("ORDEM").AsInteger() == 1) {
            veiculo = std::move(lido);
            continue;
        }
        // With trailers the vehicle carries the last trailer's model.
        if (veiculo)
            veiculo->SetContract("ModeloVeicular", *lido.GetContract("ModeloVeicular"));
        // Moved only now, because the model had to be copied out of it first.
        reboques.push_back(std::move(lido));
    }
    // Without a row of ORDEM 1 the order goes out with neither vehicle nor model, and trailers
    // that were read are not sent.
    if (!veiculo)
        return;
    veiculo->SetEmptyList("Reboques");
    for (auto& reboque : reboques)
        veiculo->AddItem("Reboques", std::move(reboque));
    // Copied out before the next line moves the vehicle into the order, after which its content
    // may no longer be read from here.
    const std::string modelo = veiculo->GetContract("ModeloVeicular")->GetString("CodigoIntegracao");
    carga.SetContract("Veiculo", std::move(*veiculo));
    carga.SetContract("ModeloVeicular").SetString("CodigoIntegracao", modelo);
}

// Stores the platform's protocols for the order just accepted. It relies on EnviaNota having
// placed Q_ItemMultiCTe on the note's row.
void TF_MultiCTe::GravaProtocolos(const Contract& protocolos, bool fechouCarga)
{
    Q_ItemMultiCTe.Edit();
    Q_ItemMultiCTe.FieldByName("SEQUENCIAL_PEDIDO").SetAsVariant(Q_NotasFiscais.FieldValue("SEQUENCIAL_PEDIDO"));
    Q_ItemMultiCTe.FieldByName("INTEGRADO").SetAsInteger(0);
    // The order's protocol is the link back to the note: GravaCTe finds its row through a column
    // of this name when the CT-e is retrieved.
    Q_ItemMultiCTe.FieldByName("PROTOCOLO_INTEGRACAO").SetAsInteger(protocolos.GetInt("protocoloIntegracaoPedido"));
    Q_ItemMultiCTe.FieldByName("PROTOCOLO_INTEGRACAO_CARGA").SetAsInteger(protocolos.GetInt("protocoloIntegracaoCarga"));
    Q_ItemMultiCTe.Post();
    // The load's own row receives the protocol only with the order that closes it; for the others
    // the load's protocol stays on the item alone.
    if (!fechouCarga)
        return;
    Q_RomaneioMultiCTe.Edit();
    Q_RomaneioMultiCTe.FieldByName("PROTOCOLO_INTEGRACAO").SetAsInteger(protocolos.GetInt("protocoloIntegracaoCarga"));
    Q_RomaneioMultiCTe.Post();
}
