[
  ["showMask", 0.3],
  ["showText", "哇！宝箱里跳出了一只新宠物", 360, 180, "pet"],
  ["showText", "它会和你一起闯关", 360, 240, "team"],
  ["waitTap"],
  ["hideText", "pet"],
  ["hideText", "team"],
  ["hideMask"]
]
