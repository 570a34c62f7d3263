#!/usr/bin/env python3
"""Checks the application manifest embedded in an exe: one RT_MANIFEST resource with id 1,
well-formed XML, asInvoker, Common Controls 6, and no DPI awareness. Prints what it found.

    manifest.py EXE"""
import sys
import xml.etree.ElementTree as ElementTree

import pefile

RT_MANIFEST = 24
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"


def fail(what):
    print(f"FAIL [hygiene]: manifest: {what}", file=sys.stderr)
    sys.exit(1)


pe = pefile.PE(sys.argv[1])
resources = pe.DIRECTORY_ENTRY_RESOURCE.entries if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE") else []
manifests = [entry for entry in resources if entry.id == RT_MANIFEST]
if len(manifests) != 1:
    fail("no RT_MANIFEST resource")
ids = [entry.id for entry in manifests[0].directory.entries]
if ids != [1]:
    fail(f"RT_MANIFEST ids {ids}, not [1]")
data_entry = manifests[0].directory.entries[0].directory.entries[0].data.struct
data = pe.get_memory_mapped_image()[data_entry.OffsetToData:data_entry.OffsetToData + data_entry.Size]
try:
    root = ElementTree.fromstring(data)
except ElementTree.ParseError as error:
    fail(f"not well-formed: {error}")

levels = [e.get("level") for e in root.iter(f"{ASM_V3}requestedExecutionLevel")]
if levels != ["asInvoker"]:
    fail(f"execution level {levels}, not asInvoker")
controls = [e.get("version") for e in root.iter(f"{ASM_V1}assemblyIdentity")
            if e.get("name") == "Microsoft.Windows.Common-Controls"]
if controls != ["6.0.0.0"]:
    fail(f"Common Controls {controls}, not 6.0.0.0")
if b"dpiAware" in data or b"dpiAwareness" in data:
    fail("declares DPI awareness")
supported = [e.get("Id") for e in root.iter("{urn:schemas-microsoft-com:compatibility.v1}supportedOS")]
print(f"manifest: asInvoker, Common Controls 6, DPI-unaware, {len(supported)} supportedOS entries")
