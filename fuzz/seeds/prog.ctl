; help for prog.hex
entry 0040 isr_main   ; reached through a pointer in RAM
data 0050-0053
entry 0x0054
label 0030H start
label 0041 inside
