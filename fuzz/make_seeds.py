import struct, os, sys
root = sys.argv[1]
def put(target, name, data):
    os.makedirs(os.path.join(root, target), exist_ok=True)
    open(os.path.join(root, target, name), 'wb').write(data)

def service(sid, pmt, pcr, name, tp=0):
    b = bytearray(112)
    b[0] = 0; b[20] = 3
    struct.pack_into('<HHHH', b, 22, tp, sid, pmt, pcr)
    n = name.encode('latin-1'); b[38:38+len(n)] = n
    return bytes(b)
def transponder(freq, ida, idb):
    b = bytearray(44)
    struct.pack_into('<I', b, 4, freq); struct.pack_into('<H', b, 8, 27500)
    struct.pack_into('<HH', b, 12, ida, idb)
    return bytes(b)
def satellite(name, pos):
    b = bytearray(84); n = name.encode(); b[4:4+len(n)] = n; struct.pack_into('<H', b, 74, pos); return bytes(b)
def record(kind, sid):
    return struct.pack('<I', kind) + satellite('Astra 19.2E', 192) + service(sid, 100, 101, 'Das Erste HD') + \
        transponder(11494, 1, 1) + service(sid, 100, 101, 'Das Erste HD') + transponder(11523, 1, 1101)
rec = record(0, 10301)
assert len(rec) == 400
put('update_record', 'tv_record', rec)
put('update_record', 'radio_record', record(1, 28106))
put('update_record', 'short_record', rec[:150])
put('update_record', 'type_two', struct.pack('<I', 2) + rec[4:])
put('update_record', 'names_unterminated', rec[:88] + b'\xff' * 112 + rec[200:])

# Key line, value line, layout (0 file, 1 copy only, 2 file cut, 3 copy cut, 4 neither, 5 file
# empty), cut length, then the text.
def ini(key, value, text, layout=0, cut=0):
    return key + b'\n' + value + b'\n' + struct.pack('<BH', layout, cut) + text
put('ini_store', 'program_settings', ini(b'Last', b'41', b'Mode=1\r\nLast=250\r\nDBVer=94\r\n'))
put('ini_store', 'commented', ini(b'last', b'7', b'#Last=5\nLast=7\n; Last=9\r\n'))
put('ini_store', 'magic_overflow', ini(b'Magic', b'-', b'Magic=999999999999\r\nLast=-3'))
put('ini_store', 'empty', ini(b'Mode', b'', b''))
put('ini_store', 'cr_inside', ini(b'DBVer', b'94', b'DBVer=9\r4\nMode=12a\r'))
put('ini_store', 'copy_only', ini(b'Last', b'42', b'Mode=0\r\nLast=41\r\nDBVer=94\r\n', 1))
put('ini_store', 'file_cut_short', ini(b'Last', b'42', b'Mode=0\r\nLast=41\r\nDBVer=94\r\n', 2, 11))
put('ini_store', 'copy_cut_short', ini(b'Last', b'42', b'Mode=0\r\nLast=41\r\nDBVer=94\r\n', 3, 5))
put('ini_store', 'new_file', ini(b'Magic', b'12345', b'', 4))
put('ini_store', 'file_empty', ini(b'DBVer', b'94', b'Last=7\r\n', 5))
put('ini_store', 'long_appended_value', ini(b'Mode', b'x' * 900, b'Mode=1\r\nLast=3\r\n' + b'; comment line\r\n' * 30))

fw = open(sys.argv[2], 'rb').read()
put('firmware_info', 'emulated_models', struct.pack('<H', 22010) + fw)
put('firmware_info', 'unknown_model', struct.pack('<H', 999) + fw)
put('firmware_info', 'header_only', struct.pack('<H', 22010) + fw[:20])
put('firmware_info', 'count_too_large', struct.pack('<H', 22020) + fw[:12] + struct.pack('<I', 1000) + fw[16:400])

def fields(w, h, x, y, maxx, fg, bg, trunc, align, font, intensity):
    return struct.pack('<HHHHHIIH', w, h, x, y, maxx, fg, bg, trunc | align << 3 | font << 5 | intensity << 8)
put('font', 'left', fields(400, 40, 10, 5, 390, 0xFFFFFFFF, 0xFF202040, 0, 0, 0, 100) + b'Das Erste HD')
put('font', 'dots_centre', fields(200, 30, 20, 2, 120, 0xFFFFFF00, 0, 1, 1, 2, 100) + 'Neuer Sender gefunden: S\xfcdwest Fernsehen'.encode('latin-1'))
put('font', 'start_dots_right', fields(300, 30, 250, 0, 299, 0xFF000000, 0xFFFFFFFF, 2, 2, 1, 150) + b'Frequenz 11494 MHz horizontal' * 3)
put('font', 'never_narrow', fields(50, 20, 40, 10, 45, 0xFF00FF00, 0x00000000, 3, 0, 0, 80) + bytes(range(1, 256)))
# Fonts 3 to 5 are the built-in ones in the compressed bitmap form.
put('font', 'compressed_centre', fields(400, 40, 10, 5, 390, 0xFFFFFFFF, 0x00000000, 0, 1, 3, 100) + 'Pr\xe4sentation \xa9 ARD'.encode('latin-1'))
put('font', 'compressed_bold_dots', fields(200, 30, 20, 2, 120, 0xFFFFFF00, 0xFF202040, 1, 0, 5, 100) + b'ZDF HD Frequenz 11362 MHz')

def tables(family, ntv, nradio, tpcount, sat, index, frm, to, keys, blocks):
    return struct.pack('<BHHIBHHHI', family, ntv, nradio, tpcount, sat, index, frm, to, keys) + blocks
svc = bytearray(32 * 4)
for i in range(4):
    svc[i*32:i*32+8] = struct.pack('<HHHH', i, 100 + i, 200 + i, 0x1FFF)
put('channel_tables', 'satellite', tables(0, 4, 1, 2, 0, 1, 0, 3, 101 | 1 << 16, bytes(svc) * 3))
put('channel_tables', 'terrestrial', tables(1, 2, 0, 5, 0, 0, 1, 0, 7, bytes(range(256)) * 2))
put('channel_tables', 'cable_counts_beyond', tables(2, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 3, 9999, 0, 9999, 0, b'\xff' * 300))

# The archive fuzzers' seeds are built with their harnesses' own structured descriptions and kept
# in fuzz/corpus/archive_import and fuzz/corpus/archive_listing as they are.

body = b'add=' + rec.hex().encode() + b'&t=0&sid=10301&pmid=100&pcid=101'
put('upload_form', 'valid', body)
put('upload_form', 'wrong_keys', b'add=' + rec.hex().encode() + b'&t=1&sid=1&pmid=100&pcid=101')
put('upload_form', 'fields_reordered', b'pcid=101&pmid=100&sid=10301&t=0&add=' + rec.hex().upper().encode())
put('upload_form', 'short_add', b'add=00ff&t=0&sid=0&pmid=0&pcid=0')
put('upload_form', 'too_large', body + b'&pad=' + b'0' * (4097 - len(body) - 5))

# Record path: the family byte, then steps of form, two service numbers, answer, position and up to
# 400 record bytes. Built records start from the receiver's own services; the bytes are XORed over.
def step(form, a, b, answer, position, data=b''):
    return struct.pack('<BHHBH', form, a, b, answer, position) + data.ljust(400, b'\0')
def xor_at(offset, data):
    return bytes(offset) + data
# A new service: the old and the new service ids changed, so neither is found.
def new_keys(x):
    return xor_at(88 + 24, x) + bytes(244 + 24 - 88 - 24 - len(x)) + x
SKIP, APPLY, CANCEL, REPLACE, CURSOR, KEY = 0, 1, 2, 3, 4, 8
UP, DOWN, TEN_UP, TEN_DOWN = 0, 16, 32, 48
put('record_path', 'present_skipped', b'\0' + step(1, 5, 0, APPLY, 0))
put('record_path', 'moved_applied', b'\0' + step(1, 9, 0, APPLY, 0, xor_at(360, struct.pack('<I', 77))))
put('record_path', 'system_switch', b'\0' + step(1, 40, 0, APPLY, 0, xor_at(382, b'\1')))
put('record_path', 'new_inserted_at_top', b'\0' + step(1, 9, 0, APPLY | CURSOR, 0, new_keys(b'\x55\x55')))
put('record_path', 'new_inserted_after_key', b'\0' + step(1, 11, 0, APPLY | CURSOR | KEY | TEN_UP, 3, new_keys(b'\x56\x55')))
put('record_path', 'new_replacing', b'\0' + step(1, 3, 0, REPLACE | CURSOR | KEY | DOWN, 7, new_keys(b'\x33\x33')))
put('record_path', 'new_cancelled', b'\0' + step(1, 14, 0, CANCEL | KEY | UP, 0, new_keys(b'\x44\x44')))
put('record_path', 'radio_new_appended', b'\0' + step(3, 2, 0, APPLY | CURSOR, 9000, new_keys(b'\x11\x11')))
put('record_path', 'other_stream', b'\0' + step(5, 12, 30, APPLY, 0, xor_at(244 + 26, b'\x01')))
put('record_path', 'three_answers', b'\0' + step(1, 9, 0, APPLY, 0, xor_at(360, b'\x09')) +
    step(1, 20, 0, SKIP, 0, xor_at(360, b'\x09')) + step(1, 30, 0, CANCEL, 0, xor_at(360, b'\x07')))
put('record_path', 'terrestrial_moved', b'\1' + step(1, 4, 0, APPLY, 0, xor_at(360, b'\x10')))
put('record_path', 'cable_new', b'\2' + step(1, 2, 0, APPLY | CURSOR, 1, new_keys(b'\x42')))
put('record_path', 'raw_short', b'\0' + struct.pack('<BHHBH', 0, 0, 0, APPLY, 0) + rec[:120])

# Records of the real year as the channel service proposes them, one of each kind (a third argument:
# a database made with "channelservice propose" from the two lists a year apart).
if len(sys.argv) > 3:
    import sqlite3
    db = sqlite3.connect(sys.argv[3])
    for kind in ('moved', 'system switch', 'keys changed', 'new service'):
        row = db.execute('select record from submissions where kind = ? order by id limit 1', (kind,)).fetchone()
        if row:
            put('record_path', 'real_year_' + kind.replace(' ', '_'), b'\0' + step(0, 0, 0, APPLY, 0, bytes(row[0])))

# A record followed by the bytes of an export.dat already on the disk, longer than one record.
put('update_record', 'with_long_export', rec + b'\x5a' * 450)
