; The peer installer of the benchmark: NSIS 3 with LZMA, administrator
; rights, a directory page and a files page, installing the same two plug-in
; files as ours.
;   makensis -DTARGET=amd64-unicode|x86-unicode -DPAYLOAD32=FILE -DPAYLOAD64=FILE -DOUTFILE=EXE peer.nsi
Unicode true
Target ${TARGET}
SetCompressor lzma
RequestExecutionLevel admin
Name "qTessel"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\qTessel"

Page directory
Page instfiles

Section
  SetOutPath "$INSTDIR"
  File "/oname=qTesselDemo.8bf" "${PAYLOAD32}"
  File "/oname=qTesselDemo(X64).8bf" "${PAYLOAD64}"
SectionEnd
