# tiltkeys.exe itself: a 32-bit GUI program for i386, with ASLR and DEP, that imports only
# system DLLs which Windows never looks for in the program's own folder (all Known DLLs), and
# carries its application manifest.
source "$(dirname "$0")/lib.sh"
trap - EXIT

headers=$(i686-w64-mingw32-objdump -p "$EXE")
grep -q "file format pei-i386" <<<"$headers" || fail "not a PE32 image for i386"
grep -qE "^Magic\s+010b" <<<"$headers" || fail "not PE32"
grep -qE "^Subsystem\s+00000002" <<<"$headers" || fail "not the GUI subsystem"
flags=$((16#$(awk '/^DllCharacteristics/ { print $2 }' <<<"$headers")))
((flags & 0x40)) || fail "DYNAMIC_BASE not set"
((flags & 0x100)) || fail "NX_COMPAT not set"
i686-w64-mingw32-objdump -h "$EXE" | grep -q '\.reloc' || fail "no relocations: ASLR cannot move it"
imports=$(awk '/DLL Name:/ { print toupper($3) }' <<<"$headers" | sort | tr '\n' ' ')
for dll in $imports; do
  case "$dll" in
    KERNEL32.DLL | USER32.DLL | GDI32.DLL | MSVCRT.DLL | OLE32.DLL | ADVAPI32.DLL | SHELL32.DLL) ;;
    *) fail "imports $dll, which Windows may look for beside the program" ;;
  esac
done
pass "PE32 i386 GUI, DYNAMIC_BASE and NX_COMPAT, imports $imports"
# Debian's own Python, which has python3-pefile.
said=$(/usr/bin/python3 "$E2E_SOURCE/tests/e2e/manifest.py" "$EXE") || exit 1
pass "$said"
