#!/usr/bin/env python3
"""Checks the resources a Windows executable carries, and the executable itself.

Usage:
  check_resources.py tiny RC ICON VERSION TINY_SOURCE WINDRES CXX WRESTOOL
      compiles the resource script into a small PE and checks that
  check_resources.py exe ICON VERSION WRESTOOL EXE MACHINE SUBSYSTEM EXPORTS
      checks a real program: MACHINE i686 or x86_64, SUBSYSTEM console or gui; it must also need
      no DLL beyond those every Windows has, and import each function from the DLL that exports
      it on Windows 7 SP1, as the table EXPORTS (windows7_exports.txt) gives it
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ENGLISH_US, RUSSIAN = 1033, 1049
RT_BITMAP, RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 2, 3, 14, 16, 24

# Every resource but the single icons, whose numbers windres chooses.
EXPECTED = {
    (RT_GROUP_ICON, 'MAINICON', ENGLISH_US),
    (RT_GROUP_ICON, 'APPICON', ENGLISH_US),
    (RT_VERSION, '1', ENGLISH_US),
    (RT_MANIFEST, '1', ENGLISH_US),
    (RT_MANIFEST, '1', RUSSIAN),
}

# The window's arrow images (resources/<name>.bmp), which the Win32 window carries as bitmaps: at
# 100 % and at each display scale it has an image of its own for.
ARROWS = {f'ARROW_{way.upper()}{suffix.upper()}': f'arrow_{way}{suffix}.bmp'
          for way in ('up', 'down') for suffix in ('', '_125', '_150', '_200')}

ASM_V1 = '{urn:schemas-microsoft-com:asm.v1}'
ASM_V3 = '{urn:schemas-microsoft-com:asm.v3}'
COMMON_CONTROLS = {
    'type': 'win32', 'name': 'Microsoft.Windows.Common-Controls', 'version': '6.0.0.0',
    'processorArchitecture': '*', 'publicKeyToken': '6595b64144ccf1df', 'language': '*',
}
SETTINGS_2005 = '{http://schemas.microsoft.com/SMI/2005/WindowsSettings}'
SETTINGS_2016 = '{http://schemas.microsoft.com/SMI/2016/WindowsSettings}'
# Per-monitor v2 on Windows 10 1703 and newer, the older declaration for Windows 7 to 8.1.
DPI_SETTINGS = {SETTINGS_2005 + 'dpiAware': 'true/pm',
                SETTINGS_2016 + 'dpiAwareness': 'PerMonitorV2'}
# Manifest language: the execution level it requests, None for none.
EXECUTION_LEVEL = {ENGLISH_US: None, RUSSIAN: 'asInvoker'}

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(*args):
    return subprocess.run(args, check=True, capture_output=True).stdout


def tool(name):
    path = shutil.which(name)
    if not path:
        sys.exit(f'{name} not found: scripts/setup.sh installs it')
    return path


def listing(wrestool, exe):
    """(type, name, language) of every resource, from lines like
    --type=14 --name='MAINICON' --language=1033 [group_icon ...]"""
    found = set()
    for line in run(wrestool, '-l', exe).decode().splitlines():
        fields = dict(f[2:].split('=', 1) for f in line.split() if f.startswith('--'))
        found.add((int(fields['type']), fields['name'].strip("'"), int(fields['language'])))
    return found


def raw(wrestool, exe, kind, name, language):
    return run(wrestool, '-x', '--raw', f'--type={kind}', f'--name={name}',
               f'--language={language}', exe)


def version_tree(data, offset=0):
    """One node of a VS_VERSIONINFO tree: (key, value bytes, value type, children), and its end."""
    length, value_length, value_type = struct.unpack_from('<HHH', data, offset)
    end = offset + length
    pos = offset + 6
    key_end = pos
    while data[key_end:key_end + 2] != b'\0\0':
        key_end += 2
    key = data[pos:key_end].decode('utf-16-le')
    pos = (key_end + 2 + 3) & ~3
    size = value_length * 2 if value_type == 1 else value_length
    value = data[pos:pos + size]
    pos = (pos + size + 3) & ~3
    children = []
    while pos < end:
        child, pos = version_tree(data, pos)
        children.append(child)
        pos = (pos + 3) & ~3
    return (key, value, value_type, children), end


def check_version(record, version):
    parts = [int(p) for p in version.split('.')]
    (key, fixed, _, children), _ = version_tree(record)
    check(key == 'VS_VERSION_INFO', f'version record key {key!r}')
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from('<6I', fixed)
    check(signature == 0xFEEF04BD, 'no VS_FIXEDFILEINFO in the version record')
    wanted = (parts[0] << 16 | parts[1], parts[2] << 16 | parts[3])
    check((file_ms, file_ls) == wanted, f'FILEVERSION {file_ms:#x},{file_ls:#x}')
    check((product_ms, product_ls) == wanted, f'PRODUCTVERSION {product_ms:#x},{product_ls:#x}')

    blocks = {child[0]: child for child in children}
    check(set(blocks) == {'StringFileInfo', 'VarFileInfo'}, f'version blocks {sorted(blocks)}')
    tables = blocks['StringFileInfo'][3]
    check([t[0] for t in tables] == ['040904E4'], f'string tables {[t[0] for t in tables]}')
    strings = {k: v.decode('utf-16-le').rstrip('\0') for k, v, _, _ in tables[0][3]}
    for name in ('FileVersion', 'ProductVersion'):
        check(strings.pop(name, None) == version, f'{name} is not "{version}"')
    check(strings and not any(strings.values()), f'other strings not all empty: {strings}')
    translation = blocks['VarFileInfo'][3][0]
    check(translation[0] == 'Translation'
          and struct.unpack('<HH', translation[1]) == (0x0409, 1252),
          f'Translation {translation[1].hex()}')


def check_manifest(text, language):
    root = ET.fromstring(text)
    check(root.tag == ASM_V1 + 'assembly', f'manifest {language}: root {root.tag}')
    identities = [a.attrib for a in root.iter(ASM_V1 + 'assemblyIdentity')]
    dependencies = [d.attrib for d in root.findall(
        f'{ASM_V1}dependency/{ASM_V1}dependentAssembly/{ASM_V1}assemblyIdentity')]
    check(len(identities) == 2 and dependencies == [COMMON_CONTROLS],
          f'manifest {language}: dependencies {dependencies}')
    levels = [e.get('level') for e in root.iter(ASM_V3 + 'requestedExecutionLevel')]
    wanted = EXECUTION_LEVEL[language]
    check(levels == ([wanted] if wanted else []), f'manifest {language}: execution level {levels}')
    settings = {e.tag: e.text for e in root.findall(
        f'{ASM_V3}application/{ASM_V3}windowsSettings/*')}
    check(settings == DPI_SETTINGS, f'manifest {language}: windows settings {settings}')


def check_icons(wrestool, exe, icon_file):
    with open(icon_file, 'rb') as f:
        ico = f.read()
    _, _, count = struct.unpack_from('<HHH', ico)
    entry = struct.unpack_from('<BBBBHHII', ico, 6)
    image = ico[entry[7]:entry[7] + entry[6]]
    check(count == 1 and entry[:2] == (32, 32) and entry[5] == 24, 'mainicon.ico: not one 32x32x24')
    for group in ('MAINICON', 'APPICON'):
        data = raw(wrestool, exe, RT_GROUP_ICON, group, ENGLISH_US)
        if not data:
            check(False, f'{group}: no icon group')
            continue
        _, kind, members = struct.unpack_from('<HHH', data)
        check(kind == 1 and members == 1, f'{group}: {members} images')
        width, height, _, _, _, bits, size, number = struct.unpack_from('<BBBBHHIH', data, 6)
        check((width, height, bits, size) == (32, 32, 24, len(image)),
              f'{group}: {width}x{height}x{bits}, {size} bytes')
        check(raw(wrestool, exe, RT_ICON, number, ENGLISH_US) == image,
              f'{group}: image differs from mainicon.ico')


MACHINES = {'i686': 0x14C, 'x86_64': 0x8664}
SUBSYSTEMS = {'gui': 2, 'console': 3}
# DLLs that every Windows has: no C or C++ runtime of mingw's, no Qt.
SYSTEM_DLLS = {'kernel32.dll', 'user32.dll', 'gdi32.dll', 'comctl32.dll', 'msvcrt.dll',
               'advapi32.dll', 'shell32.dll', 'ole32.dll', 'uxtheme.dll', 'imm32.dll', 'usp10.dll',
               'oleacc.dll'}


def pe_facts(exe):
    """(machine, subsystem, {imported DLL name: [function names]}) from the PE headers and import
    directory; a function imported by ordinal is named '#ordinal'."""
    with open(exe, 'rb') as f:
        data = f.read()
    pe = struct.unpack_from('<I', data, 0x3C)[0]
    check(data[pe:pe + 4] == b'PE\0\0', f'{exe}: no PE signature')
    machine, sections, _, _, _, optional_size, _ = struct.unpack_from('<HHIIIHH', data, pe + 4)
    optional = pe + 24
    magic = struct.unpack_from('<H', data, optional)[0]
    subsystem = struct.unpack_from('<H', data, optional + 68)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    import_rva = struct.unpack_from('<I', data, directories + 8)[0]
    table = optional + optional_size
    spans = [struct.unpack_from('<IIII', data, table + 40 * i + 8) for i in range(sections)]
    # An import lookup entry: 32 bits in PE32, 64 in PE32+; its top bit marks an ordinal.
    thunk, by_ordinal = ('<I', 1 << 31) if magic == 0x10B else ('<Q', 1 << 63)

    def offset(rva):
        for size, address, raw_size, raw in spans:
            if address <= rva < address + max(size, raw_size):
                return rva - address + raw
        raise ValueError(f'RVA {rva:#x} in no section')

    def string(rva):
        start = offset(rva)
        return data[start:data.index(b'\0', start)].decode('ascii')

    imports = {}
    entry = offset(import_rva) if import_rva else None
    while entry is not None:
        lookup, _, _, name_rva, first_thunk = struct.unpack_from('<IIIII', data, entry)
        if name_rva == 0:
            break
        functions = imports.setdefault(string(name_rva).lower(), [])
        at = offset(lookup or first_thunk)
        while value := struct.unpack_from(thunk, data, at)[0]:
            # A name entry is the RVA of a 16-bit hint and the name.
            functions.append(f'#{value & 0xFFFF}' if value & by_ordinal else string(value + 2))
            at += struct.calcsize(thunk)
        entry += 20
    return machine, subsystem, imports


def windows7_exports(path):
    """{function: (dll, processor or '' for both, later)} from the table of Windows 7's exports."""
    table = {}
    with open(path) as f:
        for line in f:
            fields = line.split('#', 1)[0].split()
            if fields:
                dll, function, *tags = fields
                table[function] = (dll, next((t for t in tags if t in MACHINES), ''),
                                   'later' in tags)
    return table


def check_imports(exe, machine, imports, exports):
    """Each imported function comes from the DLL that exports it on Windows 7 SP1."""
    for dll, functions in sorted(imports.items()):
        for function in functions:
            known = exports.get(function)
            if not known:
                check(False, f'{exe}: {function} from {dll} is not in the table of Windows 7 '
                             "SP1's exports: check that Windows 7 SP1 has it, and where")
                continue
            where, only_on, later = known
            check(not later, f'{exe}: imports {function} ({where}), which Windows 7 SP1 lacks: '
                             'look it up at run time')
            check(later or where == dll,
                  f'{exe}: imports {function} from {dll}; on Windows 7 SP1 {where} exports it')
            check(only_on in ('', machine),
                  f'{exe}: imports {function}, which {where} exports on {only_on} alone')


def check_carried(wrestool, exe, icon, version, arrows=False):
    found = listing(wrestool, exe)
    expected = EXPECTED | ({(RT_BITMAP, name, ENGLISH_US) for name in ARROWS} if arrows else set())
    check({r for r in found if r[0] != RT_ICON} == expected, f'{exe}: resources {sorted(found)}')
    for name, file in ARROWS.items() if arrows else ():
        with open(os.path.join(os.path.dirname(icon), file), 'rb') as f:
            # A bitmap resource is the BMP file without its 14-byte file header.
            check(raw(wrestool, exe, RT_BITMAP, name, ENGLISH_US) == f.read()[14:],
                  f'{exe}: bitmap {name} differs from {file}')
    check_icons(wrestool, exe, icon)
    check_version(raw(wrestool, exe, RT_VERSION, 1, ENGLISH_US), version)
    for language in (ENGLISH_US, RUSSIAN):
        check_manifest(raw(wrestool, exe, RT_MANIFEST, 1, language), language)


def check_tiny(rc, icon, version, source, windres, cxx, wrestool):
    windres, cxx, wrestool = tool(windres), tool(cxx), tool(wrestool)
    with tempfile.TemporaryDirectory() as work:
        obj, exe = os.path.join(work, 'onecid.res.o'), os.path.join(work, 'tiny.exe')
        # UTF-8 code page, as the script is UTF-8 text.
        subprocess.run([windres, '-c', '65001', '-O', 'coff', '-i', rc, '-o', obj], check=True)
        subprocess.run([cxx, '-mwindows', source, obj, '-o', exe], check=True)
        check_carried(wrestool, exe, icon, version)


def check_exe(icon, version, wrestool, exe, machine, subsystem, exports):
    check_carried(tool(wrestool), exe, icon, version, arrows=subsystem == 'gui')
    found_machine, found_subsystem, imports = pe_facts(exe)
    dlls = list(imports)
    check(found_machine == MACHINES[machine], f'{exe}: machine {found_machine:#x}, not {machine}')
    check(found_subsystem == SUBSYSTEMS[subsystem],
          f'{exe}: subsystem {found_subsystem}, not {subsystem}')
    check(dlls and set(dlls) <= SYSTEM_DLLS, f'{exe}: needs {sorted(set(dlls) - SYSTEM_DLLS)}')
    check_imports(exe, machine, imports, windows7_exports(exports))
    print(f'{os.path.basename(exe)}: {os.path.getsize(exe)} bytes, {machine} {subsystem}, '
          f'DLLs {", ".join(sorted(dlls))}, {sum(map(len, imports.values()))} functions')


def main():
    modes = {'tiny': (check_tiny, 7), 'exe': (check_exe, 7)}
    if len(sys.argv) < 2 or sys.argv[1] not in modes or len(sys.argv) != modes[sys.argv[1]][1] + 2:
        sys.exit(__doc__)
    function, _ = modes[sys.argv[1]]
    function(*sys.argv[2:])
    for message in failures:
        print('FAIL:', message)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
