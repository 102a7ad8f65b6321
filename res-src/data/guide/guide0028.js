[
  ["showMask", 0.3],
  ["showText", "又一位新伙伴加入了队伍！", 360, 180, "pet"],
  ["showText", "下一关就带上它一起闯关吧", 360, 240, "home"],
  ["waitTap"],
  ["hideText", "pet"],
  ["hideText", "home"],
  ["hideMask"]
]
