/*
 * Implements the CAST-256 block cipher on 16-byte blocks of four big-endian words, and chains it
 * over byte buffers. Cast256Create expands a key of up to 32 bytes into twelve quad-round keys
 * through the key-schedule octaves. EncryptBlock and DecryptBlock run those twelve quad-rounds
 * over one block. Cast256ResetChain seeds the context's Chain with the encryption of a zero block.
 * The buffer functions then chain whole blocks CBC-style and encipher a short tail as a stream,
 * carrying Chain from call to call. Decryption matches only with the same key, a reset and the
 * same sequence of buffer lengths, and the context is wiped when it is destroyed.
 */
#include "coding/Cast256.h"

#include <array>
#include <bit>

#include "coding/WipeMemory.h"

namespace {

using Word = std::uint32_t;
using Block = std::array<Word, 4>;  // A, B, C, D

// The four 8x32 substitution boxes S1 to S4 of CAST-256 (shared with
// CAST-128). Every one of their 128 output-bit columns is a bent function of
// the 8 input bits, which is how a slip in a single entry would show.
constexpr Word SBox[4][256] = {
    {  // S1
        0x30FB40D4u, 0x9FA0FF0Bu, 0x6BECCD2Fu, 0x3F258C7Au, 0x1E213F2Fu, 0x9C004DD3u,
        0x6003E540u, 0xCF9FC949u, 0xBFD4AF27u, 0x88BBBDB5u, 0xE2034090u, 0x98D09675u,
        0x6E63A0E0u, 0x15C361D2u, 0xC2E7661Du, 0x22D4FF8Eu, 0x28683B6Fu, 0xC07FD059u,
        0xFF2379C8u, 0x775F50E2u, 0x43C340D3u, 0xDF2F8656u, 0x887CA41Au, 0xA2D2BD2Du,
        0xA1C9E0D6u, 0x346C4819u, 0x61B76D87u, 0x22540F2Fu, 0x2ABE32E1u, 0xAA54166Bu,
        0x22568E3Au, 0xA2D341D0u, 0x66DB40C8u, 0xA784392Fu, 0x004DFF2Fu, 0x2DB9D2DEu,
        0x97943FACu, 0x4A97C1D8u, 0x527644B7u, 0xB5F437A7u, 0xB82CBAEFu, 0xD751D159u,
        0x6FF7F0EDu, 0x5A097A1Fu, 0x827B68D0u, 0x90ECF52Eu, 0x22B0C054u, 0xBC8E5935u,
        0x4B6D2F7Fu, 0x50BB64A2u, 0xD2664910u, 0xBEE5812Du, 0xB7332290u, 0xE93B159Fu,
        0xB48EE411u, 0x4BFF345Du, 0xFD45C240u, 0xAD31973Fu, 0xC4F6D02Eu, 0x55FC8165u,
        0xD5B1CAADu, 0xA1AC2DAEu, 0xA2D4B76Du, 0xC19B0C50u, 0x882240F2u, 0x0C6E4F38u,
        0xA4E4BFD7u, 0x4F5BA272u, 0x564C1D2Fu, 0xC59C5319u, 0xB949E354u, 0xB04669FEu,
        0xB1B6AB8Au, 0xC71358DDu, 0x6385C545u, 0x110F935Du, 0x57538AD5u, 0x6A390493u,
        0xE63D37E0u, 0x2A54F6B3u, 0x3A787D5Fu, 0x6276A0B5u, 0x19A6FCDFu, 0x7A42206Au,
        0x29F9D4D5u, 0xF61B1891u, 0xBB72275Eu, 0xAA508167u, 0x38901091u, 0xC6B505EBu,
        0x84C7CB8Cu, 0x2AD75A0Fu, 0x874A1427u, 0xA2D1936Bu, 0x2AD286AFu, 0xAA56D291u,
        0xD7894360u, 0x425C750Du, 0x93B39E26u, 0x187184C9u, 0x6C00B32Du, 0x73E2BB14u,
        0xA0BEBC3Cu, 0x54623779u, 0x64459EABu, 0x3F328B82u, 0x7718CF82u, 0x59A2CEA6u,
        0x04EE002Eu, 0x89FE78E6u, 0x3FAB0950u, 0x325FF6C2u, 0x81383F05u, 0x6963C5C8u,
        0x76CB5AD6u, 0xD49974C9u, 0xCA180DCFu, 0x380782D5u, 0xC7FA5CF6u, 0x8AC31511u,
        0x35E79E13u, 0x47DA91D0u, 0xF40F9086u, 0xA7E2419Eu, 0x31366241u, 0x051EF495u,
        0xAA573B04u, 0x4A805D8Du, 0x548300D0u, 0x00322A3Cu, 0xBF64CDDFu, 0xBA57A68Eu,
        0x75C6372Bu, 0x50AFD341u, 0xA7C13275u, 0x915A0BF5u, 0x6B54BFABu, 0x2B0B1426u,
        0xAB4CC9D7u, 0x449CCD82u, 0xF7FBF265u, 0xAB85C5F3u, 0x1B55DB94u, 0xAAD4E324u,
        0xCFA4BD3Fu, 0x2DEAA3E2u, 0x9E204D02u, 0xC8BD25ACu, 0xEADF55B3u, 0xD5BD9E98u,
        0xE31231B2u, 0x2AD5AD6Cu, 0x954329DEu, 0xADBE4528u, 0xD8710F69u, 0xAA51C90Fu,
        0xAA786BF6u, 0x22513F1Eu, 0xAA51A79Bu, 0x2AD344CCu, 0x7B5A41F0u, 0xD37CFBADu,
        0x1B069505u, 0x41ECE491u, 0xB4C332E6u, 0x032268D4u, 0xC9600ACCu, 0xCE387E6Du,
        0xBF6BB16Cu, 0x6A70FB78u, 0x0D03D9C9u, 0xD4DF39DEu, 0xE01063DAu, 0x4736F464u,
        0x5AD328D8u, 0xB347CC96u, 0x75BB0FC3u, 0x98511BFBu, 0x4FFBCC35u, 0xB58BCF6Au,
        0xE11F0ABCu, 0xBFC5FE4Au, 0xA70AEC10u, 0xAC39570Au, 0x3F04442Fu, 0x6188B153u,
        0xE0397A2Eu, 0x5727CB79u, 0x9CEB418Fu, 0x1CACD68Du, 0x2AD37C96u, 0x0175CB9Du,
        0xC69DFF09u, 0xC75B65F0u, 0xD9DB40D8u, 0xEC0E7779u, 0x4744EAD4u, 0xB11C3274u,
        0xDD24CB9Eu, 0x7E1C54BDu, 0xF01144F9u, 0xD2240EB1u, 0x9675B3FDu, 0xA3AC3755u,
        0xD47C27AFu, 0x51C85F4Du, 0x56907596u, 0xA5BB15E6u, 0x580304F0u, 0xCA042CF1u,
        0x011A37EAu, 0x8DBFAADBu, 0x35BA3E4Au, 0x3526FFA0u, 0xC37B4D09u, 0xBC306ED9u,
        0x98A52666u, 0x5648F725u, 0xFF5E569Du, 0x0CED63D0u, 0x7C63B2CFu, 0x700B45E1u,
        0xD5EA50F1u, 0x85A92872u, 0xAF1FBDA7u, 0xD4234870u, 0xA7870BF3u, 0x2D3B4D79u,
        0x42E04198u, 0x0CD0EDE7u, 0x26470DB8u, 0xF881814Cu, 0x474D6AD7u, 0x7C0C5E5Cu,
        0xD1231959u, 0x381B7298u, 0xF5D2F4DBu, 0xAB838653u, 0x6E2F1E23u, 0x83719C9Eu,
        0xBD91E046u, 0x9A56456Eu, 0xDC39200Cu, 0x20C8C571u, 0x962BDA1Cu, 0xE1E696FFu,
        0xB141AB08u, 0x7CCA89B9u, 0x1A69E783u, 0x02CC4843u, 0xA2F7C579u, 0x429EF47Du,
        0x427B169Cu, 0x5AC9F049u, 0xDD8F0F00u, 0x5C8165BFu,
    },
    {  // S2
        0x1F201094u, 0xEF0BA75Bu, 0x69E3CF7Eu, 0x393F4380u, 0xFE61CF7Au, 0xEEC5207Au,
        0x55889C94u, 0x72FC0651u, 0xADA7EF79u, 0x4E1D7235u, 0xD55A63CEu, 0xDE0436BAu,
        0x99C430EFu, 0x5F0C0794u, 0x18DCDB7Du, 0xA1D6EFF3u, 0xA0B52F7Bu, 0x59E83605u,
        0xEE15B094u, 0xE9FFD909u, 0xDC440086u, 0xEF944459u, 0xBA83CCB3u, 0xE0C3CDFBu,
        0xD1DA4181u, 0x3B092AB1u, 0xF997F1C1u, 0xA5E6CF7Bu, 0x01420DDBu, 0xE4E7EF5Bu,
        0x25A1FF41u, 0xE180F806u, 0x1FC41080u, 0x179BEE7Au, 0xD37AC6A9u, 0xFE5830A4u,
        0x98DE8B7Fu, 0x77E83F4Eu, 0x79929269u, 0x24FA9F7Bu, 0xE113C85Bu, 0xACC40083u,
        0xD7503525u, 0xF7EA615Fu, 0x62143154u, 0x0D554B63u, 0x5D681121u, 0xC866C359u,
        0x3D63CF73u, 0xCEE234C0u, 0xD4D87E87u, 0x5C672B21u, 0x071F6181u, 0x39F7627Fu,
        0x361E3084u, 0xE4EB573Bu, 0x602F64A4u, 0xD63ACD9Cu, 0x1BBC4635u, 0x9E81032Du,
        0x2701F50Cu, 0x99847AB4u, 0xA0E3DF79u, 0xBA6CF38Cu, 0x10843094u, 0x2537A95Eu,
        0xF46F6FFEu, 0xA1FF3B1Fu, 0x208CFB6Au, 0x8F458C74u, 0xD9E0A227u, 0x4EC73A34u,
        0xFC884F69u, 0x3E4DE8DFu, 0xEF0E0088u, 0x3559648Du, 0x8A45388Cu, 0x1D804366u,
        0x721D9BFDu, 0xA58684BBu, 0xE8256333u, 0x844E8212u, 0x128D8098u, 0xFED33FB4u,
        0xCE280AE1u, 0x27E19BA5u, 0xD5A6C252u, 0xE49754BDu, 0xC5D655DDu, 0xEB667064u,
        0x77840B4Du, 0xA1B6A801u, 0x84DB26A9u, 0xE0B56714u, 0x21F043B7u, 0xE5D05860u,
        0x54F03084u, 0x066FF472u, 0xA31AA153u, 0xDADC4755u, 0xB5625DBFu, 0x68561BE6u,
        0x83CA6B94u, 0x2D6ED23Bu, 0xECCF01DBu, 0xA6D3D0BAu, 0xB6803D5Cu, 0xAF77A709u,
        0x33B4A34Cu, 0x397BC8D6u, 0x5EE22B95u, 0x5F0E5304u, 0x81ED6F61u, 0x20E74364u,
        0xB45E1378u, 0xDE18639Bu, 0x881CA122u, 0xB96726D1u, 0x8049A7E8u, 0x22B7DA7Bu,
        0x5E552D25u, 0x5272D237u, 0x79D2951Cu, 0xC60D894Cu, 0x488CB402u, 0x1BA4FE5Bu,
        0xA4B09F6Bu, 0x1CA815CFu, 0xA20C3005u, 0x8871DF63u, 0xB9DE2FCBu, 0x0CC6C9E9u,
        0x0BEEFF53u, 0xE3214517u, 0xB4542835u, 0x9F63293Cu, 0xEE41E729u, 0x6E1D2D7Cu,
        0x50045286u, 0x1E6685F3u, 0xF33401C6u, 0x30A22C95u, 0x31A70850u, 0x60930F13u,
        0x73F98417u, 0xA1269859u, 0xEC645C44u, 0x52C877A9u, 0xCDFF33A6u, 0xA02B1741u,
        0x7CBAD9A2u, 0x2180036Fu, 0x50D99C08u, 0xCB3F4861u, 0xC26BD765u, 0x64A3F6ABu,
        0x80342676u, 0x25A75E7Bu, 0xE4E6D1FCu, 0x20C710E6u, 0xCDF0B680u, 0x17844D3Bu,
        0x31EEF84Du, 0x7E0824E4u, 0x2CCB49EBu, 0x846A3BAEu, 0x8FF77888u, 0xEE5D60F6u,
        0x7AF75673u, 0x2FDD5CDBu, 0xA11631C1u, 0x30F66F43u, 0xB3FAEC54u, 0x157FD7FAu,
        0xEF8579CCu, 0xD152DE58u, 0xDB2FFD5Eu, 0x8F32CE19u, 0x306AF97Au, 0x02F03EF8u,
        0x99319AD5u, 0xC242FA0Fu, 0xA7E3EBB0u, 0xC68E4906u, 0xB8DA230Cu, 0x80823028u,
        0xDCDEF3C8u, 0xD35FB171u, 0x088A1BC8u, 0xBEC0C560u, 0x61A3C9E8u, 0xBCA8F54Du,
        0xC72FEFFAu, 0x22822E99u, 0x82C570B4u, 0xD8D94E89u, 0x8B1C34BCu, 0x301E16E6u,
        0x273BE979u, 0xB0FFEAA6u, 0x61D9B8C6u, 0x00B24869u, 0xB7FFCE3Fu, 0x08DC283Bu,
        0x43DAF65Au, 0xF7E19798u, 0x7619B72Fu, 0x8F1C9BA4u, 0xDC8637A0u, 0x16A7D3B1u,
        0x9FC393B7u, 0xA7136EEBu, 0xC6BCC63Eu, 0x1A513742u, 0xEF6828BCu, 0x520365D6u,
        0x2D6A77ABu, 0x3527ED4Bu, 0x821FD216u, 0x095C6E2Eu, 0xDB92F2FBu, 0x5EEA29CBu,
        0x145892F5u, 0x91584F7Fu, 0x5483697Bu, 0x2667A8CCu, 0x85196048u, 0x8C4BACEAu,
        0x833860D4u, 0x0D23E0F9u, 0x6C387E8Au, 0x0AE6D249u, 0xB284600Cu, 0xD835731Du,
        0xDCB1C647u, 0xAC4C56EAu, 0x3EBD81B3u, 0x230EABB0u, 0x6438BC87u, 0xF0B5B1FAu,
        0x8F5EA2B3u, 0xFC184642u, 0x0A036B7Au, 0x4FB089BDu, 0x649DA589u, 0xA345415Eu,
        0x5C038323u, 0x3E5D3BB9u, 0x43D79572u, 0x7E6DD07Cu, 0x06DFDF1Eu, 0x6C6CC4EFu,
        0x7160A539u, 0x73BFBE70u, 0x83877605u, 0x4523ECF1u,
    },
    {  // S3
        0x8DEFC240u, 0x25FA5D9Fu, 0xEB903DBFu, 0xE810C907u, 0x47607FFFu, 0x369FE44Bu,
        0x8C1FC644u, 0xAECECA90u, 0xBEB1F9BFu, 0xEEFBCAEAu, 0xE8CF1950u, 0x51DF07AEu,
        0x920E8806u, 0xF0AD0548u, 0xE13C8D83u, 0x927010D5u, 0x11107D9Fu, 0x07647DB9u,
        0xB2E3E4D4u, 0x3D4F285Eu, 0xB9AFA820u, 0xFADE82E0u, 0xA067268Bu, 0x8272792Eu,
        0x553FB2C0u, 0x489AE22Bu, 0xD4EF9794u, 0x125E3FBCu, 0x21FFFCEEu, 0x825B1BFDu,
        0x9255C5EDu, 0x1257A240u, 0x4E1A8302u, 0xBAE07FFFu, 0x528246E7u, 0x8E57140Eu,
        0x3373F7BFu, 0x8C9F8188u, 0xA6FC4EE8u, 0xC982B5A5u, 0xA8C01DB7u, 0x579FC264u,
        0x67094F31u, 0xF2BD3F5Fu, 0x40FFF7C1u, 0x1FB78DFCu, 0x8E6BD2C1u, 0x437BE59Bu,
        0x99B03DBFu, 0xB5DBC64Bu, 0x638DC0E6u, 0x55819D99u, 0xA197C81Cu, 0x4A012D6Eu,
        0xC5884A28u, 0xCCC36F71u, 0xB843C213u, 0x6C0743F1u, 0x8309893Cu, 0x0FEDDD5Fu,
        0x2F7FE850u, 0xD7C07F7Eu, 0x02507FBFu, 0x5AFB9A04u, 0xA747D2D0u, 0x1651192Eu,
        0xAF70BF3Eu, 0x58C31380u, 0x5F98302Eu, 0x727CC3C4u, 0x0A0FB402u, 0x0F7FEF82u,
        0x8C96FDADu, 0x5D2C2AAEu, 0x8EE99A49u, 0x50DA88B8u, 0x8427F4A0u, 0x1EAC5790u,
        0x796FB449u, 0x8252DC15u, 0xEFBD7D9Bu, 0xA672597Du, 0xADA840D8u, 0x45F54504u,
        0xFA5D7403u, 0xE83EC305u, 0x4F91751Au, 0x925669C2u, 0x23EFE941u, 0xA903F12Eu,
        0x60270DF2u, 0x0276E4B6u, 0x94FD6574u, 0x927985B2u, 0x8276DBCBu, 0x02778176u,
        0xF8AF918Du, 0x4E48F79Eu, 0x8F616DDFu, 0xE29D840Eu, 0x842F7D83u, 0x340CE5C8u,
        0x96BBB682u, 0x93B4B148u, 0xEF303CABu, 0x984FAF28u, 0x779FAF9Bu, 0x92DC560Du,
        0x224D1E20u, 0x8437AA88u, 0x7D29DC96u, 0x2756D3DCu, 0x8B907CEEu, 0xB51FD240u,
        0xE7C07CE3u, 0xE566B4A1u, 0xC3E9615Eu, 0x3CF8209Du, 0x6094D1E3u, 0xCD9CA341u,
        0x5C76460Eu, 0x00EA983Bu, 0xD4D67881u, 0xFD47572Cu, 0xF76CEDD9u, 0xBDA8229Cu,
        0x127DADAAu, 0x438A074Eu, 0x1F97C090u, 0x081BDB8Au, 0x93A07EBEu, 0xB938CA15u,
        0x97B03CFFu, 0x3DC2C0F8u, 0x8D1AB2ECu, 0x64380E51u, 0x68CC7BFBu, 0xD90F2788u,
        0x12490181u, 0x5DE5FFD4u, 0xDD7EF86Au, 0x76A2E214u, 0xB9A40368u, 0x925D958Fu,
        0x4B39FFFAu, 0xBA39AEE9u, 0xA4FFD30Bu, 0xFAF7933Bu, 0x6D498623u, 0x193CBCFAu,
        0x27627545u, 0x825CF47Au, 0x61BD8BA0u, 0xD11E42D1u, 0xCEAD04F4u, 0x127EA392u,
        0x10428DB7u, 0x8272A972u, 0x9270C4A8u, 0x127DE50Bu, 0x285BA1C8u, 0x3C62F44Fu,
        0x35C0EAA5u, 0xE805D231u, 0x428929FBu, 0xB4FCDF82u, 0x4FB66A53u, 0x0E7DC15Bu,
        0x1F081FABu, 0x108618AEu, 0xFCFD086Du, 0xF9FF2889u, 0x694BCC11u, 0x236A5CAEu,
        0x12DECA4Du, 0x2C3F8CC5u, 0xD2D02DFEu, 0xF8EF5896u, 0xE4CF52DAu, 0x95155B67u,
        0x494A488Cu, 0xB9B6A80Cu, 0x5C8F82BCu, 0x89D36B45u, 0x3A609437u, 0xEC00C9A9u,
        0x44715253u, 0x0A874B49u, 0xD773BC40u, 0x7C34671Cu, 0x02717EF6u, 0x4FEB5536u,
        0xA2D02FFFu, 0xD2BF60C4u, 0xD43F03C0u, 0x50B4EF6Du, 0x07478CD1u, 0x006E1888u,
        0xA2E53F55u, 0xB9E6D4BCu, 0xA2048016u, 0x97573833u, 0xD7207D67u, 0xDE0F8F3Du,
        0x72F87B33u, 0xABCC4F33u, 0x7688C55Du, 0x7B00A6B0u, 0x947B0001u, 0x570075D2u,
        0xF9BB88F8u, 0x8942019Eu, 0x4264A5FFu, 0x856302E0u, 0x72DBD92Bu, 0xEE971B69u,
        0x6EA22FDEu, 0x5F08AE2Bu, 0xAF7A616Du, 0xE5C98767u, 0xCF1FEBD2u, 0x61EFC8C2u,
        0xF1AC2571u, 0xCC8239C2u, 0x67214CB8u, 0xB1E583D1u, 0xB7DC3E62u, 0x7F10BDCEu,
        0xF90A5C38u, 0x0FF0443Du, 0x606E6DC6u, 0x60543A49u, 0x5727C148u, 0x2BE98A1Du,
        0x8AB41738u, 0x20E1BE24u, 0xAF96DA0Fu, 0x68458425u, 0x99833BE5u, 0x600D457Du,
        0x282F9350u, 0x8334B362u, 0xD91D1120u, 0x2B6D8DA0u, 0x642B1E31u, 0x9C305A00u,
        0x52BCE688u, 0x1B03588Au, 0xF7BAEFD5u, 0x4142ED9Cu, 0xA4315C11u, 0x83323EC5u,
        0xDFEF4636u, 0xA133C501u, 0xE9D3531Cu, 0xEE353783u,
    },
    {  // S4
        0x9DB30420u, 0x1FB6E9DEu, 0xA7BE7BEFu, 0xD273A298u, 0x4A4F7BDBu, 0x64AD8C57u,
        0x85510443u, 0xFA020ED1u, 0x7E287AFFu, 0xE60FB663u, 0x095F35A1u, 0x79EBF120u,
        0xFD059D43u, 0x6497B7B1u, 0xF3641F63u, 0x241E4ADFu, 0x28147F5Fu, 0x4FA2B8CDu,
        0xC9430040u, 0x0CC32220u, 0xFDD30B30u, 0xC0A5374Fu, 0x1D2D00D9u, 0x24147B15u,
        0xEE4D111Au, 0x0FCA5167u, 0x71FF904Cu, 0x2D195FFEu, 0x1A05645Fu, 0x0C13FEFEu,
        0x081B08CAu, 0x05170121u, 0x80530100u, 0xE83E5EFEu, 0xAC9AF4F8u, 0x7FE72701u,
        0xD2B8EE5Fu, 0x06DF4261u, 0xBB9E9B8Au, 0x7293EA25u, 0xCE84FFDFu, 0xF5718801u,
        0x3DD64B04u, 0xA26F263Bu, 0x7ED48400u, 0x547EEBE6u, 0x446D4CA0u, 0x6CF3D6F5u,
        0x2649ABDFu, 0xAEA0C7F5u, 0x36338CC1u, 0x503F7E93u, 0xD3772061u, 0x11B638E1u,
        0x72500E03u, 0xF80EB2BBu, 0xABE0502Eu, 0xEC8D77DEu, 0x57971E81u, 0xE14F6746u,
        0xC9335400u, 0x6920318Fu, 0x081DBB99u, 0xFFC304A5u, 0x4D351805u, 0x7F3D5CE3u,
        0xA6C866C6u, 0x5D5BCCA9u, 0xDAEC6FEAu, 0x9F926F91u, 0x9F46222Fu, 0x3991467Du,
        0xA5BF6D8Eu, 0x1143C44Fu, 0x43958302u, 0xD0214EEBu, 0x022083B8u, 0x3FB6180Cu,
        0x18F8931Eu, 0x281658E6u, 0x26486E3Eu, 0x8BD78A70u, 0x7477E4C1u, 0xB506E07Cu,
        0xF32D0A25u, 0x79098B02u, 0xE4EABB81u, 0x28123B23u, 0x69DEAD38u, 0x1574CA16u,
        0xDF871B62u, 0x211C40B7u, 0xA51A9EF9u, 0x0014377Bu, 0x041E8AC8u, 0x09114003u,
        0xBD59E4D2u, 0xE3D156D5u, 0x4FE876D5u, 0x2F91A340u, 0x557BE8DEu, 0x00EAE4A7u,
        0x0CE5C2ECu, 0x4DB4BBA6u, 0xE756BDFFu, 0xDD3369ACu, 0xEC17B035u, 0x06572327u,
        0x99AFC8B0u, 0x56C8C391u, 0x6B65811Cu, 0x5E146119u, 0x6E85CB75u, 0xBE07C002u,
        0xC2325577u, 0x893FF4ECu, 0x5BBFC92Du, 0xD0EC3B25u, 0xB7801AB7u, 0x8D6D3B24u,
        0x20C763EFu, 0xC366A5FCu, 0x9C382880u, 0x0ACE3205u, 0xAAC9548Au, 0xECA1D7C7u,
        0x041AFA32u, 0x1D16625Au, 0x6701902Cu, 0x9B757A54u, 0x31D477F7u, 0x9126B031u,
        0x36CC6FDBu, 0xC70B8B46u, 0xD9E66A48u, 0x56E55A79u, 0x026A4CEBu, 0x52437EFFu,
        0x2F8F76B4u, 0x0DF980A5u, 0x8674CDE3u, 0xEDDA04EBu, 0x17A9BE04u, 0x2C18F4DFu,
        0xB7747F9Du, 0xAB2AF7B4u, 0xEFC34D20u, 0x2E096B7Cu, 0x1741A254u, 0xE5B6A035u,
        0x213D42F6u, 0x2C1C7C26u, 0x61C2F50Fu, 0x6552DAF9u, 0xD2C231F8u, 0x25130F69u,
        0xD8167FA2u, 0x0418F2C8u, 0x001A96A6u, 0x0D1526ABu, 0x63315C21u, 0x5E0A72ECu,
        0x49BAFEFDu, 0x187908D9u, 0x8D0DBD86u, 0x311170A7u, 0x3E9B640Cu, 0xCC3E10D7u,
        0xD5CAD3B6u, 0x0CAEC388u, 0xF73001E1u, 0x6C728AFFu, 0x71EAE2A1u, 0x1F9AF36Eu,
        0xCFCBD12Fu, 0xC1DE8417u, 0xAC07BE6Bu, 0xCB44A1D8u, 0x8B9B0F56u, 0x013988C3u,
        0xB1C52FCAu, 0xB4BE31CDu, 0xD8782806u, 0x12A3A4E2u, 0x6F7DE532u, 0x58FD7EB6u,
        0xD01EE900u, 0x24ADFFC2u, 0xF4990FC5u, 0x9711AAC5u, 0x001D7B95u, 0x82E5E7D2u,
        0x109873F6u, 0x00613096u, 0xC32D9521u, 0xADA121FFu, 0x29908415u, 0x7FBB977Fu,
        0xAF9EB3DBu, 0x29C9ED2Au, 0x5CE2A465u, 0xA730F32Cu, 0xD0AA3FE8u, 0x8A5CC091u,
        0xD49E2CE7u, 0x0CE454A9u, 0xD60ACD86u, 0x015F1919u, 0x77079103u, 0xDEA03AF6u,
        0x78A8565Eu, 0xDEE356DFu, 0x21F05CBEu, 0x8B75E387u, 0xB3C50651u, 0xB8A5C3EFu,
        0xD8EEB6D2u, 0xE523BE77u, 0xC2154529u, 0x2F69EFDFu, 0xAFE67AFBu, 0xF470C4B2u,
        0xF3E0EB5Bu, 0xD6CC9876u, 0x39E4460Cu, 0x1FDA8538u, 0x1987832Fu, 0xCA007367u,
        0xA99144F8u, 0x296B299Eu, 0x492FC295u, 0x9266BEABu, 0xB5676E69u, 0x9BD3DDDAu,
        0xDF7E052Fu, 0xDB25701Cu, 0x1B5E51EEu, 0xF65324E6u, 0x6AFCE36Cu, 0x0316CC04u,
        0x8644213Eu, 0xB7DC59D0u, 0x7965291Fu, 0xCCD6FD43u, 0x41823979u, 0x932BCDF6u,
        0xB657C34Du, 0x4EDFD282u, 0x7AE5290Cu, 0x3CB9536Bu, 0x851E20FEu, 0x9833557Eu,
        0x13ECF0B0u, 0xD3FFB372u, 0x3F85C5C1u, 0x0AEF7ED2u,
    },
};

// F1 adds the mask to the data word and rotates left by the rotation amount. The four bytes of the
// result, high byte first, then index S1 to S4, and the outputs are combined as ((S1 xor S2) minus
// S3) plus S4. All arithmetic wraps modulo 2^32.
Word F1(Word d, Word kr, Word km) {
  const Word i = std::rotl(km + d, static_cast<int>(kr));
  return ((SBox[0][i >> 24] ^ SBox[1][(i >> 16) & 0xFF]) - SBox[2][(i >> 8) & 0xFF]) + SBox[3][i & 0xFF];
}

// F2 mixes mask and data by xor instead of addition and combines the boxes as ((S1 minus S2) plus
// S3) xor S4, with the same byte order as F1.
Word F2(Word d, Word kr, Word km) {
  const Word i = std::rotl(km ^ d, static_cast<int>(kr));
  return ((SBox[0][i >> 24] - SBox[1][(i >> 16) & 0xFF]) + SBox[2][(i >> 8) & 0xFF]) ^ SBox[3][i & 0xFF];
}

// F3 subtracts the data word from the mask and combines the boxes as ((S1 plus S2) xor S3) minus
// S4. Having three functions of different shape is why the round steps cycle F1, F2, F3.
Word F3(Word d, Word kr, Word km) {
  const Word i = std::rotl(km - d, static_cast<int>(kr));
  return ((SBox[0][i >> 24] + SBox[1][(i >> 16) & 0xFF]) ^ SBox[2][(i >> 8) & 0xFF]) - SBox[3][i & 0xFF];
}

// Masking and rotation constants of the key schedule's 24 octaves: Tm runs
// from 2^30 sqrt(2) in steps of 2^30 sqrt(3) (mod 2^32), Tr from 19 in steps
// of 17 (mod 32).
struct TOctaveConstants {
  // Tm holds 192 masking words, eight per octave, each the previous one plus a fixed step,
  // wrapping modulo 2^32.
  Word Tm[24][8];
  // Tr holds 192 rotation amounts, always in 0 to 31, so the rotations in F1 to F3 never exceed
  // the word size.
  Word Tr[24][8];
};

// Evaluated once at compile time through the constexpr Octave, so no table is built at run time.
constexpr TOctaveConstants MakeOctaveConstants() {
  TOctaveConstants c{};
  Word cm = 0x5A827999u;
  Word cr = 19;
  for (int i = 0; i < 24; ++i) {
    for (int j = 0; j < 8; ++j) {
      c.Tm[i][j] = cm;
      // Unsigned addition wraps here, which gives the modulo 2^32 stepping.
      cm += 0x6ED9EBA1u;
      c.Tr[i][j] = cr;
      // The sequence runs 19, 4, 21, 6, and so on: each term is 19 plus 17 for each earlier step,
      // reduced modulo 32.
      cr = (cr + 17) % 32;
    }
  }
  return c;
}

// The table is shared by every context; only the derived round keys are stored per key.
constexpr TOctaveConstants Octave = MakeOctaveConstants();

// One forward octave W(i) over the key words A to H (k[0] to k[7]).
void KeyOctave(Word (&k)[8], int i) {
  // Octave i uses row i of both tables, so octaves 0 to 23 consume all 192 constants exactly once.
  const Word* tm = Octave.Tm[i];
  const Word* tr = Octave.Tr[i];
  // Each step feeds on the word just changed, from G from H through F from G down to A from B. The
  // order is fixed, and reordering the steps gives a different schedule.
  k[6] ^= F1(k[7], tr[0], tm[0]);
  k[5] ^= F2(k[6], tr[1], tm[1]);
  k[4] ^= F3(k[5], tr[2], tm[2]);
  k[3] ^= F1(k[4], tr[3], tm[3]);
  k[2] ^= F2(k[3], tr[4], tm[4]);
  k[1] ^= F3(k[2], tr[5], tm[5]);
  k[0] ^= F1(k[1], tr[6], tm[6]);
  // The last step closes the ring: H is changed from the new A, so every key word has influenced
  // every other by the end of the octave.
  k[7] ^= F2(k[0], tr[7], tm[7]);
}

// The key is zero-padded or cut to 32 bytes and read as eight big-endian words. A 5-byte key gives
// k[0] from bytes 0 to 3, k[1] with byte 4 in its top byte, and k[2] to k[7] all zero; bytes past
// 32 are ignored.
void BuildSchedule(TCast256Context& ctx, const std::uint8_t* key, std::uint32_t keyLen) {
  std::uint8_t padded[32] = {};
  // A key length of 0 is accepted and yields an all-zero starting key.
  for (std::uint32_t i = 0; i < keyLen && i < 32; ++i) padded[i] = key[i];
  Word k[8];
  for (int w = 0; w < 8; ++w) {
    k[w] = Word{padded[4 * w]} << 24 | Word{padded[4 * w + 1]} << 16 | Word{padded[4 * w + 2]} << 8 | padded[4 * w + 3];
  }
  // Two octaves per quad-round key, so the 12 quad-round keys use all 24 octaves in order.
  for (int i = 0; i < 12; ++i) {
    KeyOctave(k, 2 * i);
    KeyOctave(k, 2 * i + 1);
    // Only the low five bits of A, C, E and G become rotations; H, F, D and B are taken whole as
    // masks.
    auto& q = ctx.QuadKeys[i];
    q[0] = {k[0] & 31, k[7]};  // Kr from A, Km from H
    q[1] = {k[2] & 31, k[5]};  // C, F
    q[2] = {k[4] & 31, k[3]};  // E, D
    q[3] = {k[6] & 31, k[1]};  // G, B
  }
  // Both the padded key bytes and the working words are cleared, so only the derived round keys
  // stay in the context.
  WipeMemory(padded, sizeof padded);
  WipeMemory(k, sizeof k);
}

using QuadKey = TCast256Context::TQuadRoundKey[4];

// One forward quad-round runs C from D with F1, B from C with F2, A from B with F3, then D from A
// with F1, each step using the pair selected for it.
void ForwardQuad(Block& b, const QuadKey& q) {
  b[2] ^= F1(b[3], q[0].Rotation, q[0].Mask);
  b[1] ^= F2(b[2], q[1].Rotation, q[1].Mask);
  b[0] ^= F3(b[1], q[2].Rotation, q[2].Mask);
  b[3] ^= F1(b[0], q[3].Rotation, q[3].Mask);
}

// Runs the forward steps in the opposite order with the same keys. Because each step xors a
// function of a word the step leaves untouched, ReverseQuad exactly undoes ForwardQuad for the
// same key.
void ReverseQuad(Block& b, const QuadKey& q) {
  b[3] ^= F1(b[0], q[3].Rotation, q[3].Mask);
  b[0] ^= F3(b[1], q[2].Rotation, q[2].Mask);
  b[1] ^= F2(b[2], q[1].Rotation, q[1].Mask);
  b[2] ^= F1(b[3], q[0].Rotation, q[0].Mask);
}

// Big-endian load, in the same byte order as LoadBigEndian, so byte 0 is the high byte of A.
Block LoadBlock(const std::uint8_t* p) {
  Block b;
  for (int w = 0; w < 4; ++w) {
    b[w] = Word{p[4 * w]} << 24 | Word{p[4 * w + 1]} << 16 | Word{p[4 * w + 2]} << 8 | p[4 * w + 3];
  }
  return b;
}

// The exact inverse of LoadBlock. It lets EncryptBlock and DecryptBlock work on the caller's 16
// bytes in place.
void StoreBlock(const Block& b, std::uint8_t* p) {
  for (int w = 0; w < 4; ++w) {
    p[4 * w] = static_cast<std::uint8_t>(b[w] >> 24);
    p[4 * w + 1] = static_cast<std::uint8_t>(b[w] >> 16);
    p[4 * w + 2] = static_cast<std::uint8_t>(b[w] >> 8);
    p[4 * w + 3] = static_cast<std::uint8_t>(b[w]);
  }
}

// E: six forward quad-rounds, then six reverse ones.
void EncryptBlock(const TCast256Context& ctx, std::uint8_t* data) {
  // The block is transformed in place; data must point to 16 writable bytes.
  Block b = LoadBlock(data);
  for (int i = 0; i < 6; ++i) ForwardQuad(b, ctx.QuadKeys[i]);
  // Rounds 6 to 11 use the reverse form, which makes the whole network invertible by the mirrored
  // key order.
  for (int i = 6; i < 12; ++i) ReverseQuad(b, ctx.QuadKeys[i]);
  StoreBlock(b, data);
}

// D: the same network with the quad-round keys in reverse order.
void DecryptBlock(const TCast256Context& ctx, std::uint8_t* data) {
  Block b = LoadBlock(data);
  // ForwardQuad with keys 11 down to 6 undoes the reverse rounds of encryption, last one first.
  // ReverseQuad with keys 5 down to 0 then undoes the forward rounds.
  for (int i = 11; i >= 6; --i) ForwardQuad(b, ctx.QuadKeys[i]);
  for (int i = 5; i >= 0; --i) ReverseQuad(b, ctx.QuadKeys[i]);
  StoreBlock(b, data);
}

}  // namespace

// Overwrites the round keys and the chain block before the memory is released, so no key material
// is left behind when a context is dropped.
TCast256Context::~TCast256Context() { WipeMemory(this, sizeof *this); }

// The context is filled only with the schedule. Its Chain is not set here, so Cast256ResetChain
// must run before the buffer functions.
std::unique_ptr<TCast256Context> Cast256Create(const void* Key, std::uint32_t KeyLen) {
  auto ctx = std::make_unique<TCast256Context>();
  BuildSchedule(*ctx, static_cast<const std::uint8_t*>(Key), KeyLen);
  return ctx;
}

// Uses the view's bytes as they are; no terminating NUL is included or needed.
std::unique_ptr<TCast256Context> Cast256Create(std::string_view Key) {
  return Cast256Create(Key.data(), static_cast<std::uint32_t>(Key.size()));
}

// Both ends start from the encryption of a zero block under their key. The reset must be repeated
// before each independent message, because the chain otherwise carries over.
void Cast256ResetChain(TCast256Context& Ctx) {
  for (auto& byte : Ctx.Chain) byte = 0;
  EncryptBlock(Ctx, Ctx.Chain);
}

// Whole blocks are chained CBC-style: the plaintext is xored into the previous cipher block, that
// is encrypted, and the result is both written out and kept in Chain. For Len 20 this runs one
// chained block, then a 4-byte tail.
void Cast256EncryptBuffer(TCast256Context& Ctx, void* Data, std::uint32_t Len) {
  auto* p = static_cast<std::uint8_t*>(Data);
  std::uint8_t* r = Ctx.Chain;
  for (; Len >= 16; Len -= 16, p += 16) {
    for (int i = 0; i < 16; ++i) r[i] ^= p[i];
    EncryptBlock(Ctx, r);
    for (int i = 0; i < 16; ++i) p[i] = r[i];
  }
  // A tail shorter than 16 bytes is enciphered as a stream. The current chain block is encrypted
  // and xored into the tail, so the output keeps the input length without padding.
  if (Len > 0) {
    EncryptBlock(Ctx, r);
    // The tail's cipher bytes replace the first Len bytes of Chain, so a later call continues from
    // them. The decrypting side does the same, which keeps both chains equal.
    for (std::uint32_t i = 0; i < Len; ++i) r[i] = p[i] ^= r[i];
  }
}

// The inverse of Cast256EncryptBuffer on a buffer of the same length, in place; only the same key,
// reset and sequence of lengths restores the plaintext.
void Cast256DecryptBuffer(TCast256Context& Ctx, void* Data, std::uint32_t Len) {
  auto* p = static_cast<std::uint8_t*>(Data);
  std::uint8_t* r = Ctx.Chain;
  std::uint8_t saved[16];  // cipher block that becomes the next R
  for (; Len >= 16; Len -= 16, p += 16) {
    // The cipher block is copied before DecryptBlock overwrites it in place, because it becomes
    // the next chain value.
    for (int i = 0; i < 16; ++i) saved[i] = p[i];
    DecryptBlock(Ctx, p);
    for (int i = 0; i < 16; ++i) {
      p[i] ^= r[i];
      r[i] = saved[i];
    }
  }
  // The last saved cipher block is cleared once it has moved into Chain, before the tail is
  // handled.
  WipeMemory(saved, sizeof saved);
  if (Len > 0) {
    // The tail uses encryption, not decryption, of the chain block, matching the encrypting side's
    // keystream byte for byte.
    EncryptBlock(Ctx, r);
    for (std::uint32_t i = 0; i < Len; ++i) {
      const std::uint8_t c = p[i];
      p[i] = c ^ r[i];
      // The received cipher byte, not the plaintext, goes into Chain, which is the same value the
      // encrypting side stored.
      r[i] = c;
    }
  }
}

// Taking the pointer by value and resetting it destroys the context at once, which runs the wiping
// destructor.
void Cast256Free(std::unique_ptr<TCast256Context> Ctx) { Ctx.reset(); }
