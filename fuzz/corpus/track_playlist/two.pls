1[playlist]
File2=b.mp3
Title2=Gone
Length2=61
File1=a.flac
NumberOfEntries=2
Version=2
